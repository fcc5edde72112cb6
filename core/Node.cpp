/*
 * Keeps a tree of named nodes that hold their children through counted Refs and their parent
 * through a plain pointer, and searches, prepares and streams that tree recursively.
 */
#include "core/Node.h"

#include "core/ObjectIO.h"
#include "core/Stream.h"

#include <algorithm>

namespace Core {

Node::~Node()
{
    // Children kept alive by other Refs would otherwise point at this freed node; a child since
    // given another parent keeps that link.
    for (const auto& child : children)
        if (child->parent == this)
            child->parent = nullptr;
}

void Node::addChild(Ref<Node> child)
{
    // Null and already-listed children are skipped, so no child appears twice in the list.
    if (!child || std::find(children.begin(), children.end(), child) != children.end())
        return;
    child->setParent(this);
    children.push_back(std::move(child));
}

Ref<Node> Node::find(const std::string& key)
{
    if (name == key)
        return Ref<Node>(this);
    for (const auto& child : children)
        if (Ref<Node> found = child->find(key))
            return found;
    return nullptr;
}

void Node::prepareAll()
{
    prepare();
    for (const auto& child : children)
        child->prepareAll();
}

void Node::read(std::istream& in)
{
    name = readString(in);
    const uint32_t count = readU32(in);
    // Each child is a full registry object, so its own class and subtree are restored recursively.
    for (uint32_t i = 0; i < count; ++i)
        addChild(Core::read<Node>(in));
}

void Node::write(std::ostream& out)
{
    writeString(out, name);
    writeValue(out, static_cast<uint32_t>(children.size()));
    for (const auto& child : children)
        Core::write(out, child);
}

} // namespace Core
