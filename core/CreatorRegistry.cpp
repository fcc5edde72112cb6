/*
 * A lazily built singleton maps class names to factories and run-time types to names. An object is
 * written as its name followed by its fields. It is read back by creating the named class and
 * letting that object read its own fields, with a nesting counter bounding the recursion.
 */
#include "core/CreatorRegistry.h"

#include "core/Stream.h"

#include <stdexcept>

namespace Core {

namespace {
// Objects nest by recursion; deeper streams than this are rejected before
// they can exhaust the stack.
constexpr int kMaxNesting = 1000;
} // namespace

CreatorRegistry* CreatorRegistry::self = nullptr;

CreatorRegistry& CreatorRegistry::instance()
{
    if (!self)
        self = new CreatorRegistry();
    return *self;
}

void CreatorRegistry::destroy()
{
    delete self;
    self = nullptr;
}

void CreatorRegistry::registerCreator(const std::type_info& type, const std::string& name, Ref<Creator> creator)
{
    // A type registered under two names keeps the last name, while the earlier name still creates
    // objects.
    names[std::type_index(type)] = name;
    creators[name] = std::move(creator);
}

Ref<Streamable> CreatorRegistry::create(const std::string& name) const
{
    const auto it = creators.find(name);
    if (it == creators.end())
        return nullptr;
    return it->second->create();
}

Ref<Streamable> CreatorRegistry::readObject(std::istream& in)
{
    const std::string name = readString(in);
    if (in.fail())
        return nullptr;
    Ref<Streamable> object = create(name);
    if (!object)
        return nullptr;
    if (depth >= kMaxNesting)
        throw std::runtime_error("object nesting too deep");
    // The guard decrements depth even when read throws, so a failed read leaves the counter
    // balanced for later calls.
    struct Nesting {
        int& depth;
        explicit Nesting(int& d) : depth(++d) {}
        ~Nesting() { --depth; }
    } nesting(depth);
    object->read(in);
    // A string field cut off by the end leaves the stream failed.
    if (in.fail())
        throwUnexpectedEnd();
    return object;
}

void CreatorRegistry::writeObject(std::ostream& out, Ref<Streamable> object)
{
    // A null object has no type whose name could be stored.
    if (!object)
        throw std::bad_typeid();
    const Streamable& dynamic = *object;
    writeString(out, nameOf(typeid(dynamic)));
    object->write(out);
}

std::string CreatorRegistry::nameOf(const std::type_info& type) const
{
    const auto it = names.find(std::type_index(type));
    return it == names.end() ? std::string() : it->second;
}

} // namespace Core
