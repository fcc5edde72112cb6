/*
 * Computes single solver steps for one inverse-kinematics joint against the node it sits under,
 * and reads and writes its limits. Each step takes the driven node's world axis from getAxis,
 * works out a step that the goals' weights favour, lets limitedStep scale and clamp it on a copy
 * of the node's local position or rotation, then predicts the summed squared distance of effectors
 * to targets. The caller's running error goes in and comes back lowered only when the step is
 * committed, so a chain of calls only ever accepts improving steps. updateParentTransform rebuilds
 * the driven node's transform after a step.
 */
#include "scene/IKJoint.h"

#include "core/Stream.h"
#include "math/Matrix4.h"
#include "scene/IKGoal.h"

#include <cmath>

namespace SG {

namespace {

// Scales the step by the axis's factor when that is below 1, then moves
// component i of `value` by it within the limits; returns the step taken.
float limitedStep(float step, int i, const IKJoint::Freedom& freedom, Math::Vector3& value)
{
    // A factor of 1 or more leaves the step as computed, so the factor only damps: a step of 2
    // with factor 0.25 becomes 0.5.
    const float factor = freedom.stepFactor[i];
    if (factor < 1.0f)
        step *= factor;
    float& current = value[i];
    const float lowest = freedom.minimum[i];
    const float highest = freedom.maximum[i];
    const float moved = current + step;
    // At a limit the step becomes the distance actually moved: current 0.8, maximum 1, step 0.5
    // gives moved 1.3, so current becomes 1 and the returned step 0.2.
    if (moved <= lowest) {
        step = lowest - current;
        current = lowest;
    } else if (moved >= highest) {
        step = highest - current;
        current = highest;
    } else {
        current = moved;
    }
    return step;
}

float squaredLength(const Math::Vector3& v)
{
    return v.dot(v);
}

void readFreedom(std::istream& in, IKJoint::Freedom& f)
{
    for (uint8_t& enabled : f.enabled)
        enabled = Core::readU8(in);
    for (Math::Vector3* v : {&f.minimum, &f.maximum, &f.stepFactor})
        Core::readFloats(in, {&v->x, &v->y, &v->z});
}

void writeFreedom(std::ostream& out, const IKJoint::Freedom& f)
{
    for (uint8_t enabled : f.enabled)
        Core::writeValue(out, enabled);
    for (const Math::Vector3* v : {&f.minimum, &f.maximum, &f.stepFactor})
        Core::writeFloats(out, {v->x, v->y, v->z});
}

} // namespace

Node* IKJoint::drivenNode() const
{
    // A parent of another type or no parent gives null, which both steps and updateParentTransform
    // treat as nothing to do.
    return dynamic_cast<Node*>(getParent());
}

Math::Vector3 IKJoint::getAxis(int i) const
{
    const Node* node = drivenNode();
    if (!node) {
        Math::Vector3 unit;
        unit[i] = 1.0f;
        return unit;
    }
    const Math::Vector3& r = node->getWorldRotation();
    const Math::Matrix4 m = Math::Matrix4::rotationYXZ(-r.x, -r.y, -r.z);
    return {m.at(i, 0), m.at(i, 1), m.at(i, 2)};
}

void IKJoint::updateParentTransform()
{
    if (Node* node = drivenNode())
        node->updateTransform();
}

bool IKJoint::translateStep(int i, const Goals& goals, float& error)
{
    Node* node = drivenNode();
    if (!node)
        return false;
    const Math::Vector3 axis = getAxis(i);
    float numerator = 0.0f;
    float denominator = 0.0f;
    // Weighted mean of each effector-to-target offset projected on the axis: two goals of weight 1
    // with offsets 2 and 0 along it give a step of 1.
    for (const auto& goal : goals) {
        numerator += goal->getWeight() * axis.dot(goal->getTargetPosition() - goal->getEffectorPosition());
        denominator += goal->getWeight();
    }
    // Weights summing to zero leave the mean undefined, so no step is taken.
    if (std::fabs(denominator) <= 1e-8f)
        return false;
    Math::Vector3 position = node->getPosition();
    const float step = limitedStep(numerator / denominator, i, translation, position);
    float predicted = 0.0f;
    // The prediction moves every effector by the full clamped step along the axis, without
    // updating the scene.
    for (const auto& goal : goals)
        predicted += squaredLength(goal->getTargetPosition() - (goal->getEffectorPosition() + axis * step));
    // Written as a negated comparison so that a NaN prediction is also rejected; an equal error is
    // rejected too.
    if (!(predicted < error))
        return false;
    error = predicted;
    node->setPosition(position);
    return true;
}

bool IKJoint::rotateStep(int i, const Goals& goals, float& error)
{
    Node* node = drivenNode();
    if (!node)
        return false;
    const Math::Vector3 axis = getAxis(i);
    const Math::Vector3 pivot = node->getWorldPosition();
    float sine = 0.0f;
    float cosine = 0.0f;
    // turned is the effector offset turned a quarter turn about the axis, and axis×turned is minus
    // its part across the axis, so sine and cosine are weighted dot products of the target offset
    // with those two; with axis z, e (1,0,0) and t (0,1,0), sine is 1, cosine 0 and the angle
    // pi/2.
    for (const auto& goal : goals) {
        const Math::Vector3 e = goal->getEffectorPosition() - pivot;
        const Math::Vector3 t = goal->getTargetPosition() - pivot;
        const Math::Vector3 turned = axis.cross(e);
        sine += goal->getWeight() * turned.dot(t);
        cosine -= goal->getWeight() * axis.cross(turned).dot(t);
    }
    // Both sums zero, for instance when every effector lies on the axis through the pivot, leave
    // no angle defined.
    if (sine * sine + cosine * cosine <= 1e-8f)
        return false;
    Math::Vector3 angles = node->getRotation();
    // The clamped angle is added to component i of the local rotation, while the prediction turns
    // the effectors about the world axis through the node's world position.
    const float angle = limitedStep(std::atan2(sine, cosine), i, rotation, angles);
    const Math::Matrix4 turn = Math::Matrix4::rotationAxis(axis, angle);
    float predicted = 0.0f;
    for (const auto& goal : goals) {
        const Math::Vector3 moved =
            pivot + Math::Matrix4::transformPoint(turn, goal->getEffectorPosition() - pivot);
        predicted += squaredLength(goal->getTargetPosition() - moved);
    }
    if (!(predicted < error))
        return false;
    error = predicted;
    node->setRotation(angles);
    return true;
}

void IKJoint::read(std::istream& in)
{
    // The order must match write: the Node block, then translation, then rotation.
    Node::read(in);
    readFreedom(in, translation);
    readFreedom(in, rotation);
}

void IKJoint::write(std::ostream& out)
{
    Node::write(out);
    writeFreedom(out, translation);
    writeFreedom(out, rotation);
}

} // namespace SG
