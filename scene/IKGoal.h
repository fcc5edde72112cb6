#pragma once
// A goal of inverse kinematics: an effector node that should reach a
// target node, with a weight. Both are bound by name after the scene is read.
#include "core/Ref.h"
#include "math/Vector3.h"
#include "scene/Node.h"

#include <string>

namespace SG {

class IKGoal : public Node {
public:
    // Binds each name that finds a node under the root (null when it is not
    // a scene node); a name that finds nothing keeps the earlier binding.
    void resolve(const Core::Ref<Core::Node>& root) override;
    // Drops the target and effector, which may be ancestors of the goal.
    void unresolve() override;

    // World positions; the origin for a missing node.
    Math::Vector3 getTargetPosition() const;
    Math::Vector3 getEffectorPosition() const;
    // 0 while either node is missing.
    float getDistanceSquared() const;
    float getWeight() const { return weight; }
    void setWeight(float w) { weight = w; }

    const Core::Ref<Node>& getTarget() const { return target; }
    void setTarget(Core::Ref<Node> node) { target = std::move(node); }
    const Core::Ref<Node>& getEffector() const { return effector; }
    void setEffector(Core::Ref<Node> node) { effector = std::move(node); }
    const std::string& getTargetName() const { return targetName; }
    void setTargetName(const std::string& name) { targetName = name; }
    const std::string& getEffectorName() const { return effectorName; }
    void setEffectorName(const std::string& name) { effectorName = name; }

    // Node block, target name, effector name, weight. Writing stores the
    // bound nodes' current names (empty for none).
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    std::string targetName;
    Core::Ref<Node> target;
    std::string effectorName;
    Core::Ref<Node> effector;
    float weight = 0.0f;
};

} // namespace SG
