#pragma once
#include "core/Countable.h"
#include "core/Ref.h"
#include "core/Streamable.h"

namespace Core {

// Factory of one streamable class, held by the registry.
class Creator : public Countable {
public:
    // A new object of the class, built by its default constructor.
    virtual Ref<Streamable> create() = 0;
};

template <class T>
class CreatorOf : public Creator {
public:
    Ref<Streamable> create() override { return Ref<Streamable>(new T()); }
};

} // namespace Core
