#pragma once
// Draws another node of the same scene, found by name after the scene is
// read, at the clone's own place. Only the target's own drawing is repeated,
// not its children.
#include "scene/Node.h"

#include <string>

namespace SG {

class Clone : public Node {
public:
    Clone();

    // Binds the first node named the target name under the root (null when
    // there is none or it is not a scene node). Nothing without a root.
    void resolve(const Core::Ref<Core::Node>& root) override;
    // Drops the target: it may be an ancestor of the clone.
    void unresolve() override;
    // The target's drawing under the clone's matrix. A clone that is already
    // drawing (a chain of clones leading back to it) draws nothing again.
    void render(Rend::Renderer* renderer) override;

    // Binds the node and takes its late flag and local bounds; null, or the
    // clone itself, binds nothing and gives a unit sphere at the origin.
    void setTarget(Core::Ref<Node> node);
    const Core::Ref<Node>& getTarget() const { return target; }
    const std::string& getTargetName() const { return targetName; }
    void setTargetName(const std::string& name) { targetName = name; }

    // Node block and target name; writing stores the bound target's current
    // name (empty without one).
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    std::string targetName;
    Core::Ref<Node> target;
    bool rendering = false;
};

} // namespace SG
