#pragma once
// Picking the nodes of a tree to draw: a collector visits the tree depth
// first and decides for each node whether to take it and whether to descend.
#include "core/Ref.h"
#include "math/Vector3.h"
#include "scene/Node.h"

#include <vector>

namespace SG {

using NodeList = std::vector<Core::Ref<Node>>;

class Collector {
public:
    // Bits of what `visit` returns.
    static constexpr int kTake = 1;
    static constexpr int kDescend = 2;

    virtual ~Collector() = default;

    void setRoot(Core::Ref<Node> node) { root = std::move(node); }
    // Appends the taken nodes under the root, in pre-order; a switch is
    // descended into its selected node only. Nothing without a root.
    void collect(NodeList& out);

    virtual int visit(const Core::Ref<Node>& node) = 0;

private:
    void collectNode(const Core::Ref<Node>& node, NodeList& out);

    Core::Ref<Node> root;
};

// Takes the collectable nodes whose world bounds meet the current renderer's
// view volume, giving each the sort depth viewPoint . world position.
// Every subtree is descended.
class CameraCollector : public Collector {
public:
    explicit CameraCollector(const Math::Vector3& point) : viewPoint(point) {}

    int visit(const Core::Ref<Node>& node) override;

private:
    Math::Vector3 viewPoint;
};

} // namespace SG
