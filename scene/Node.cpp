/*
 * Implements the scene node's pose, transform and bounds arithmetic, its controller list, and the
 * recursive walks over scene-node children. `updateAll` drives a frame: the node's own update, its
 * controllers, then `updateTransform`. `updateTransform` reads the parent's world values, so
 * parents must be updated before children, as the walk does. `addController` attaches controllers
 * and records a transform controller, which the time-based pose getters consult. The destructor
 * clears the owner link of controllers that still name this node.
 */
#include "scene/Node.h"

#include "core/ObjectIO.h"
#include "core/Stream.h"
#include "scene/Controller.h"
#include "scene/TransformController.h"

#include <algorithm>
#include <cmath>

namespace SG {

namespace {

Math::Vector3 componentProduct(const Math::Vector3& a, const Math::Vector3& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// The child as a scene node, or null for another kind of tree node.
Node* sceneNode(const Core::Ref<Core::Node>& child)
{
    return dynamic_cast<Node*>(child.get());
}

} // namespace

Node::Node() = default;

Node::~Node()
{
    // A controller since attached to another node names that node and is left alone.
    for (const auto& controller : controllers)
        if (controller->getOwner() == this)
            controller->setOwner(nullptr);
}

void Node::prepare() {}

void Node::unprepare() {}

void Node::resolve(const Core::Ref<Core::Node>&) {}

void Node::unresolve() {}

void Node::update(float) {}

void Node::render(Rend::Renderer*) {}

void Node::getWorldAxisX(Math::Vector3& out) const
{
    // Row i occupies elements 4i to 4i+3; the translation sits in the last element of each row.
    out = {worldMatrix.m[0], worldMatrix.m[1], worldMatrix.m[2]};
}

void Node::getWorldAxisY(Math::Vector3& out) const
{
    out = {worldMatrix.m[4], worldMatrix.m[5], worldMatrix.m[6]};
}

void Node::getWorldAxisZ(Math::Vector3& out) const
{
    out = {worldMatrix.m[8], worldMatrix.m[9], worldMatrix.m[10]};
}

void Node::getPivotPointAt(Math::Vector3& out, float time) const
{
    if (transformController)
        transformController->getPivotPoint(out, time);
    else
        out = pivot;
}

void Node::getPositionAt(Math::Vector3& out, float time) const
{
    if (transformController)
        transformController->getPosition(out, time);
    else
        out = position;
}

void Node::getRotationAt(Math::Vector3& out, float time) const
{
    if (transformController)
        transformController->getRotation(out, time);
    else
        out = rotation;
}

void Node::addController(Core::Ref<Controller> controller)
{
    // A null or already attached controller is ignored, so no controller runs twice in a frame.
    if (!controller || std::find(controllers.begin(), controllers.end(), controller) != controllers.end())
        return;
    controller->setOwner(this);
    // A later transform controller replaces the earlier one for the pose getters; both stay in the
    // list and both run.
    if (auto transform = Core::dynamicCast<TransformController>(controller))
        transformController = std::move(transform);
    controllers.push_back(std::move(controller));
}

void Node::updateTransform()
{
    using Math::Matrix4;
    const Math::Vector3 minusPivot{-pivot.x, -pivot.y, -pivot.z};
    // Applied right to left. With pivot (1, 0, 0), scale 2 and no rotation or position, the point
    // (1, 0, 0) moves to the origin, stays there under scale, and returns to (1, 0, 0), so the
    // pivot stays fixed.
    localMatrix = Matrix4::translationFrom(position)
                      .multiply(Matrix4::translationFrom(pivot))
                      .multiply(Matrix4::rotationYXZ(rotation.x, rotation.y, rotation.z))
                      .multiply(Matrix4::scaling(scale))
                      .multiply(Matrix4::translationFrom(minusPivot));
    // The walks reach only nodes whose parent is a scene node or nothing.
    if (const auto* parent = dynamic_cast<const Node*>(getParent())) {
        worldMatrix = parent->worldMatrix.multiply(localMatrix);
        worldScale = componentProduct(parent->worldScale, scale);
        // Euler angles are added component-wise, not composed as rotations.
        worldRotation = rotation + parent->worldRotation;
    } else {
        worldMatrix = localMatrix;
        worldScale = scale;
        worldRotation = rotation;
    }
    // The translation column of the world matrix.
    worldPosition = {worldMatrix.m[3], worldMatrix.m[7], worldMatrix.m[11]};
}

void Node::updateWorldBounds()
{
    // A mirrored axis still stretches the sphere: magnitudes, not signs.
    const float largest =
        std::max({std::fabs(worldScale.x), std::fabs(worldScale.y), std::fabs(worldScale.z)});
    // Example: a world scale of (-2, 1, 0.5) multiplies the radius by 2.
    worldBounds.set(Math::Vector3::transform(localBounds.getCenter(), worldMatrix), localBounds.getRadius() * largest);
}

void Node::resolveAll(const Core::Ref<Core::Node>& root)
{
    resolve(root);
    for (const auto& child : getChildren())
        if (Node* node = sceneNode(child))
            node->resolveAll(root);
}

void Node::unresolveAll()
{
    unresolve();
    for (const auto& child : getChildren())
        if (Node* node = sceneNode(child))
            node->unresolveAll();
}

void Node::updateAll(float time)
{
    // The node's own update runs before its controllers, the transform follows them, and the
    // bounds follow the transform. Children come last, so they read this node's fresh world
    // matrix.
    update(time);
    for (const auto& controller : controllers)
        controller->apply(time);
    updateTransform();
    updateWorldBounds();
    for (const auto& child : getChildren())
        if (Node* node = sceneNode(child))
            node->updateAll(time);
}

void Node::read(std::istream& in)
{
    Core::Node::read(in);
    // Field order must match `write`. Controllers go through `addController`, so a null or
    // repeated one is dropped and the next write stores fewer.
    lit = Core::readU8(in);
    for (Math::Vector3* v : {&pivot, &position, &scale, &rotation})
        Core::readFloats(in, {&v->x, &v->y, &v->z});
    const uint32_t count = Core::readU32(in);
    for (uint32_t i = 0; i < count; ++i)
        addController(Core::read<Controller>(in));
}

void Node::write(std::ostream& out)
{
    Core::Node::write(out);
    Core::writeValue(out, lit);
    for (const Math::Vector3* v : {&pivot, &position, &scale, &rotation})
        Core::writeFloats(out, {v->x, v->y, v->z});
    Core::writeValue(out, static_cast<uint32_t>(controllers.size()));
    for (const auto& controller : controllers)
        Core::write(out, controller);
}

} // namespace SG
