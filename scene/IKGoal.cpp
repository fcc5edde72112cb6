/*
 * A goal pairs a target node with an effector node, both bound by name, and measures the squared
 * distance between their world positions. A weight is streamed alongside.
 */
#include "scene/IKGoal.h"

#include "core/Stream.h"

namespace SG {

namespace {

// The node found under the root as a scene node (null for another kind);
// `bound` as it was when nothing is found.
Core::Ref<Node> rebind(const Core::Ref<Core::Node>& root, const std::string& name, const Core::Ref<Node>& bound)
{
    const Core::Ref<Core::Node> found = root ? root->find(name) : nullptr;
    // A found node of another kind gives null. A miss keeps the earlier binding, so resolving
    // under a root that lacks the name does not drop the node.
    return found ? Core::dynamicCast<Node>(found) : bound;
}

Math::Vector3 positionOf(const Core::Ref<Node>& node)
{
    return node ? node->getWorldPosition() : Math::Vector3{};
}

} // namespace

void IKGoal::resolve(const Core::Ref<Core::Node>& root)
{
    target = rebind(root, targetName, target);
    effector = rebind(root, effectorName, effector);
}

void IKGoal::unresolve()
{
    target.reset();
    effector.reset();
}

Math::Vector3 IKGoal::getTargetPosition() const
{
    return positionOf(target);
}

Math::Vector3 IKGoal::getEffectorPosition() const
{
    return positionOf(effector);
}

float IKGoal::getDistanceSquared() const
{
    // With either end unbound, the goal adds no error.
    if (!target || !effector)
        return 0.0f;
    // E.g. an effector at (1,2,2) and a target at the origin give 9.
    const Math::Vector3 d = effector->getWorldPosition() - target->getWorldPosition();
    return d.dot(d);
}

void IKGoal::read(std::istream& in)
{
    Node::read(in);
    targetName = Core::readString(in);
    effectorName = Core::readString(in);
    weight = Core::readF32(in);
}

void IKGoal::write(std::ostream& out)
{
    Node::write(out);
    Core::writeString(out, target ? target->getName() : std::string());
    Core::writeString(out, effector ? effector->getName() : std::string());
    Core::writeValue(out, weight);
}

} // namespace SG
