#pragma once
// Solves inverse kinematics every frame: names its joints (the chain, from
// the root outward) and goals, and in its `update` runs a fixed number of
// passes of coordinate descent over every enabled axis of every joint.
#include "core/Ref.h"
#include "scene/IKGoal.h"
#include "scene/IKJoint.h"
#include "scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SG {

class IKController : public Node {
public:
    static constexpr int32_t kIterations = 128;

    IKController();

    // Binds the named joints and goals found under the root, in name order;
    // other kinds and misses are skipped. Forgets the names.
    void resolve(const Core::Ref<Core::Node>& root) override;
    // Drops the joints and goals, which may be ancestors of the controller.
    void unresolve() override;
    // The passes. After an accepted step at joint j the driven nodes of
    // joints j to the last are rebuilt; effectors are not, so within one
    // frame the error is the one the steps predict.
    void update(float time) override;

    // Each appends a non-null item that is not listed yet.
    void addJoint(Core::Ref<IKJoint> joint);
    void addGoal(Core::Ref<IKGoal> goal);
    const std::vector<Core::Ref<IKJoint>>& getJoints() const { return joints; }
    const std::vector<Core::Ref<IKGoal>>& getGoals() const { return goals; }
    const std::vector<std::string>& getJointNames() const { return jointNames; }
    const std::vector<std::string>& getGoalNames() const { return goalNames; }

    // Node block, then the joint names and the goal names, each a count and
    // that many strings. Writing stores the bound nodes' current names.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    // Rebuilds the driven nodes of joints `first` to the last.
    void refreshFrom(size_t first);

    std::vector<Core::Ref<IKJoint>> joints;
    std::vector<std::string> jointNames;
    std::vector<Core::Ref<IKGoal>> goals;
    std::vector<std::string> goalNames;
};

} // namespace SG
