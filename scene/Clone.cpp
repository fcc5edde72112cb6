/*
 * Draws a named node of the scene in the clone's place. After reading, `resolve` looks the name up
 * under the root and `setTarget` binds that node, copying its late flag and bounds. Writing takes
 * the name from the bound node.
 */
#include "scene/Clone.h"

#include "core/Stream.h"

namespace SG {

Clone::Clone()
{
    collectable = 1;
}

void Clone::resolve(const Core::Ref<Core::Node>& root)
{
    if (!root)
        return;
    setTarget(Core::dynamicCast<Node>(root->find(targetName)));
}

void Clone::unresolve()
{
    target.reset();
}

void Clone::render(Rend::Renderer* renderer)
{
    if (!target || rendering)
        return;
    // The flag stops a chain of clones that leads back here from recursing without end.
    rendering = true;
    target->render(renderer);
    rendering = false;
}

void Clone::setTarget(Core::Ref<Node> node)
{
    if (node.get() == this)
        node.reset();
    target = std::move(node);
    if (target) {
        drawLate = target->isDrawnLate();
        setLocalBounds(target->getLocalBounds());
    } else {
        setLocalBounds(Vis::BoundingSphere({0.0f, 0.0f, 0.0f}, 1.0f));
    }
}

void Clone::read(std::istream& in)
{
    Node::read(in);
    targetName = Core::readString(in);
}

void Clone::write(std::ostream& out)
{
    // The name is refreshed from the bound node, so a target renamed after binding is saved under
    // its new name.
    targetName = target ? target->getName() : std::string();
    Node::write(out);
    Core::writeString(out, targetName);
}

} // namespace SG
