#pragma once
#include "core/CreatorRegistry.h"
#include "core/Ref.h"
#include "core/Streamable.h"
#include "core/TypeName.h"

#include <istream>
#include <ostream>
#include <stdexcept>

namespace Core {

// Reads one object through the registry and checks that it is a T.
template <class T>
Ref<T> read(std::istream& in)
{
    Ref<T> object = dynamicCast<T>(CreatorRegistry::instance().readObject(in));
    if (!object)
        throw std::runtime_error("unable to read " + readableTypeName<T>() + " but found " +
                                 readableTypeName<Streamable>() + " *");
    return object;
}

// Writes an object as its registered class name and its fields.
template <class T>
void write(std::ostream& out, Ref<T> object)
{
    CreatorRegistry::instance().writeObject(out, Ref<Streamable>(std::move(object)));
}

} // namespace Core
