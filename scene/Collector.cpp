/*
 * Walks a node tree depth first and asks the subclass's `visit` for each node whether to take it
 * and whether to go below it. A Switch passes on only its selected child.
 */
#include "scene/Collector.h"

#include "render/Renderer.h"
#include "scene/Switch.h"

namespace SG {

void Collector::collect(NodeList& out)
{
    collectNode(root, out);
}

void Collector::collectNode(const Core::Ref<Node>& node, NodeList& out)
{
    if (!node)
        return;
    const int bits = visit(node);
    if (bits & kTake)
        out.push_back(node);
    if (!(bits & kDescend))
        return;
    if (const auto* choice = dynamic_cast<const Switch*>(node.get())) {
        collectNode(choice->getSelected(), out);
        return;
    }
    for (const auto& child : node->getChildren())
        collectNode(Core::Ref<Node>(dynamic_cast<Node*>(child.get())), out);
}

int CameraCollector::visit(const Core::Ref<Node>& node)
{
    const Rend::Renderer* renderer = Rend::Renderer::current;
    // A node skipped here is not taken, but its children are still visited.
    if (!renderer || !node->isCollectable() || !node->getWorldBounds().isVisible(renderer->getFrustum()))
        return kDescend;
    // The sort depth is the dot product, e.g. viewPoint (0,0,1) and world position (2,3,5) give 5.
    node->setSortDepth(viewPoint.dot(node->getWorldPosition()));
    return kTake | kDescend;
}

} // namespace SG
