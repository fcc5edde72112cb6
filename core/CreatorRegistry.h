#pragma once
#include "core/Creator.h"
#include "core/Ref.h"
#include "core/Streamable.h"

#include <iosfwd>
#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace Core {

// The process-wide registry of factories by class name, and of class names by
// run-time type.
class CreatorRegistry {
public:
    static CreatorRegistry& instance();
    static void destroy();

    // Maps the type to the name and the name to the creator, replacing (and
    // releasing) an earlier creator of that name.
    void registerCreator(const std::type_info& type, const std::string& name, Ref<Creator> creator);

    template <class T>
    void registerClass(const std::string& name)
    {
        registerCreator(typeid(T), name, Ref<Creator>(new CreatorOf<T>()));
    }

    // A new object of the named class; null for an unregistered name.
    Ref<Streamable> create(const std::string& name) const;

    // Reads a class name and, when it is registered, the object's fields.
    // Null when the name is unregistered or cut off by the end of the stream.
    Ref<Streamable> readObject(std::istream& in);

    // Writes the registered name of the object's dynamic type and its fields;
    // an unregistered class writes the empty name.
    void writeObject(std::ostream& out, Ref<Streamable> object);

    // The registered name of a run-time type, empty when there is none.
    std::string nameOf(const std::type_info& type) const;

private:
    CreatorRegistry() = default;

    std::unordered_map<std::type_index, std::string> names;
    std::map<std::string, Ref<Creator>> creators;
    int depth = 0;

    static CreatorRegistry* self;
};

} // namespace Core
