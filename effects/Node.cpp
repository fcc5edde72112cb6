/*
 * Runs update and render over the effect tree, each node before the children whose interval holds
 * the time, and reads and writes a node's record.
 */
#include "effects/Node.h"

#include "core/Stream.h"

namespace EFX {

namespace {

// The active effect-tree child, or null: a child of another node class has
// no interval and is skipped.
Node* activeChild(const Core::Ref<Core::Node>& child, float time)
{
    Node* node = dynamic_cast<Node*>(child.get());
    return node && node->getInterval().contains(time) ? node : nullptr;
}

} // namespace

Node::Node()
{
    setOwner(this);
}

void Node::update(float) {}

void Node::render(Rend::Renderer*, float) {}

void Node::updateAll(float time)
{
    update(time);
    for (const auto& child : getChildren())
        if (Node* node = activeChild(child, time))
            node->updateAll(time);
}

void Node::renderAll(Rend::Renderer* renderer, float time)
{
    render(renderer, time);
    for (const auto& child : getChildren())
        if (Node* node = activeChild(child, time))
            node->renderAll(renderer, time);
}

void Node::read(std::istream& in)
{
    // read and write keep the same order: base node, variables, start, end. Changing one without
    // the other misreads every saved record.
    Core::Node::read(in);
    Core::VariableMap::read(in);
    interval.start = Core::readF32(in);
    interval.end = Core::readF32(in);
}

void Node::write(std::ostream& out)
{
    Core::Node::write(out);
    Core::VariableMap::write(out);
    Core::writeValue(out, interval.start);
    Core::writeValue(out, interval.end);
}

} // namespace EFX
