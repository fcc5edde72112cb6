/*
 * Animates a node's pose. apply evaluates the four vector variables at the given time and writes
 * them to the controller's node. The getters evaluate the same keys at any time without touching
 * the node.
 */
#include "scene/TransformController.h"

#include "core/VectorVariable.h"
#include "scene/Node.h"

namespace SG {

namespace {

constexpr Math::Vector3 kZero{0.0f, 0.0f, 0.0f};
constexpr Math::Vector3 kUnit{1.0f, 1.0f, 1.0f};

} // namespace

TransformController::TransformController()
{
    setName("Transform");
    // These names must match the keys that vectorAt reads below. The defaults are zero, and a
    // scale of one, so an unkeyed controller leaves an identity pose.
    addParameter<Core::Vector3Variable>("Position", "position", kZero);
    addParameter<Core::Vector3Variable>("PivotPoint", "pivot point", kZero);
    addParameter<Core::Vector3Variable>("Rotation", "rotation", kZero);
    addParameter<Core::Vector3Variable>("Scale", "scale", kUnit);
}

void TransformController::apply(float time)
{
    Node* node = getNode();
    // A controller with no node does nothing.
    if (!node)
        return;
    // Each value is read with the same default as its parameter, so a key that does not evaluate
    // yields the unkeyed pose.
    node->setPosition(vectorAt("Position", time, kZero));
    node->setPivotPoint(vectorAt("PivotPoint", time, kZero));
    node->setRotation(vectorAt("Rotation", time, kZero));
    node->setScale(vectorAt("Scale", time, kUnit));
}

// Each getter returns exactly what apply would give the node at the same time.
void TransformController::getPosition(Math::Vector3& out, float time) const
{
    out = vectorAt("Position", time, kZero);
}

void TransformController::getPivotPoint(Math::Vector3& out, float time) const
{
    out = vectorAt("PivotPoint", time, kZero);
}

void TransformController::getRotation(Math::Vector3& out, float time) const
{
    out = vectorAt("Rotation", time, kZero);
}

} // namespace SG
