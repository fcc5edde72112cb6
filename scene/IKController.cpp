/*
 * An inverse kinematics node. After reading, resolve turns the joint and goal names into bound
 * nodes. Update then runs kIterations passes that try steps along each enabled translation and
 * rotation axis of each joint in chain order, and refreshes the transforms from that joint on
 * after any accepted step.
 */
#include "scene/IKController.h"

#include "core/NamedList.h"
#include "core/Stream.h"
#include "scene/NodeLinks.h"

namespace SG {

IKController::IKController()
{
    joints.reserve(8);
    goals.reserve(8);
}

void IKController::resolve(const Core::Ref<Core::Node>& root)
{
    joints.clear();
    goals.clear();
    bindNamed<IKJoint>(root, jointNames, [this](auto joint) { addJoint(std::move(joint)); });
    bindNamed<IKGoal>(root, goalNames, [this](auto goal) { addGoal(std::move(goal)); });
    // The names can be cleared because write takes them again from the bound nodes.
    jointNames.clear();
    goalNames.clear();
}

void IKController::unresolve()
{
    joints.clear();
    goals.clear();
}

void IKController::addJoint(Core::Ref<IKJoint> joint)
{
    if (joint)
        Core::addUnlisted(joints, std::move(joint));
}

void IKController::addGoal(Core::Ref<IKGoal> goal)
{
    if (goal)
        Core::addUnlisted(goals, std::move(goal));
}

void IKController::refreshFrom(size_t first)
{
    for (size_t k = first; k < joints.size(); ++k)
        joints[k]->updateParentTransform();
}

void IKController::update(float)
{
    refreshFrom(0);
    // The starting error is the sum of every goal's squared distance, and the steps are given it
    // to compare against.
    float error = 0.0f;
    for (const auto& goal : goals)
        error += goal->getDistanceSquared();
    // Translation axes are tried before rotation axes for each joint, and joints are tried root
    // first.
    for (int32_t pass = 0; pass < kIterations; ++pass)
        for (size_t j = 0; j < joints.size(); ++j) {
            IKJoint& joint = *joints[j];
            for (int i = 0; i < 3; ++i)
                if (joint.getTranslation().enabled[i] && joint.translateStep(i, goals, error))
                    refreshFrom(j);
            for (int i = 0; i < 3; ++i)
                if (joint.getRotation().enabled[i] && joint.rotateStep(i, goals, error))
                    refreshFrom(j);
        }
}

void IKController::read(std::istream& in)
{
    Node::read(in);
    joints.clear();
    goals.clear();
    jointNames = Core::readStrings(in);
    goalNames = Core::readStrings(in);
}

void IKController::write(std::ostream& out)
{
    Node::write(out);
    // An unbound controller writes no names, so names read but not yet resolved are not written
    // back.
    writeNames(out, joints);
    writeNames(out, goals);
}

} // namespace SG
