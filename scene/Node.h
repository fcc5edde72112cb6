#pragma once
// The base of every scene node: a tree node placed in 3-D space, with its
// controllers, its local and world transforms and bounds, and the two walks
// that a scene runs over its tree.
#include "bounds/BoundingSphere.h"
#include "core/Node.h"
#include "core/Ref.h"
#include "math/Matrix4.h"
#include "math/Vector3.h"

#include <cstdint>
#include <vector>

namespace Rend {
class Renderer;
}

namespace SG {

class Controller;
class TransformController;

class Node : public Core::Node {
public:
    Node();
    // Controllers still attached keep no link to a node that is gone.
    ~Node() override;

    void prepare() override;
    void unprepare() override;
    // Binds the nodes or meshes that this node names, found from the scene's
    // root; runs once after the scene is read. Nothing by default.
    virtual void resolve(const Core::Ref<Core::Node>& root);
    // Drops what `resolve` bound, so that a tree whose nodes point at each
    // other is freed when it is released. Nothing by default.
    virtual void unresolve();
    // The node's own per-frame work, before its controllers. Nothing by default.
    virtual void update(float time);
    // Draws the node; the caller has put its world matrix on the model-view
    // stack. Nothing by default.
    virtual void render(Rend::Renderer* renderer);

    void setPivotPoint(const Math::Vector3& v) { pivot = v; }
    const Math::Vector3& getPivotPoint() const { return pivot; }
    void setPosition(const Math::Vector3& v) { position = v; }
    const Math::Vector3& getPosition() const { return position; }
    void setScale(const Math::Vector3& v) { scale = v; }
    const Math::Vector3& getScale() const { return scale; }
    void setRotation(const Math::Vector3& v) { rotation = v; }
    const Math::Vector3& getRotation() const { return rotation; }

    const Vis::BoundingSphere& getLocalBounds() const { return localBounds; }
    void setLocalBounds(const Vis::BoundingSphere& bounds) { localBounds.set(bounds.getCenter(), bounds.getRadius()); }

    const Math::Matrix4& getLocalMatrix() const { return localMatrix; }
    const Math::Vector3& getWorldPosition() const { return worldPosition; }
    const Math::Vector3& getWorldScale() const { return worldScale; }
    const Math::Vector3& getWorldRotation() const { return worldRotation; }
    const Math::Matrix4& getWorldMatrix() const { return worldMatrix; }
    const Vis::BoundingSphere& getWorldBounds() const { return worldBounds; }
    // Rows 0, 1 and 2 of the world matrix (its first three elements each).
    void getWorldAxisX(Math::Vector3& out) const;
    void getWorldAxisY(Math::Vector3& out) const;
    void getWorldAxisZ(Math::Vector3& out) const;

    // The pose at a time: the transform controller's value when the node has
    // one, else the stored field.
    void getPivotPointAt(Math::Vector3& out, float time) const;
    void getPositionAt(Math::Vector3& out, float time) const;
    void getRotationAt(Math::Vector3& out, float time) const;

    float getSortDepth() const { return sortDepth; }
    void setSortDepth(float depth) { sortDepth = depth; }
    uint8_t isLit() const { return lit; }
    void setLit(uint8_t l) { lit = l; }
    uint8_t isCollectable() const { return collectable; }
    uint8_t isDrawnLate() const { return drawLate; }

    const std::vector<Core::Ref<Controller>>& getControllers() const { return controllers; }
    const Core::Ref<TransformController>& getTransformController() const { return transformController; }
    // Attaches the controller and makes this node its owner, unless it is
    // already attached; a transform controller becomes the one the getters
    // at a time use.
    void addController(Core::Ref<Controller> controller);

    // localMatrix = T(position) T(pivot) R(rotation) S(scale) T(-pivot);
    // the world values from the parent's, as they stand.
    void updateTransform();
    // The local sphere in world space; the radius grows by the largest
    // magnitude of the world scale's components.
    void updateWorldBounds();

    // `resolve` of this node, then of every scene-node descendant in pre-order.
    void resolveAll(const Core::Ref<Core::Node>& root);
    // `unresolve` over the subtree, in the same order.
    void unresolveAll();
    // The frame's walk, depth first: `update`, the controllers in list order,
    // the transform, the world bounds, then each scene-node child's subtree.
    // Children that are not scene nodes are skipped.
    void updateAll(float time);

    // The tree-node block, then lit, pivot, position, scale, rotation and the
    // controllers as objects.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

protected:
    Vis::BoundingSphere localBounds;
    uint8_t collectable = 0;
    uint8_t drawLate = 0;

private:
    std::vector<Core::Ref<Controller>> controllers;
    Core::Ref<TransformController> transformController;
    Math::Vector3 pivot;
    Math::Vector3 position;
    Math::Vector3 scale{1.0f, 1.0f, 1.0f};
    Math::Vector3 rotation;
    Math::Matrix4 localMatrix = Math::Matrix4::identity();
    Math::Vector3 worldPosition;
    Math::Vector3 worldScale{1.0f, 1.0f, 1.0f};
    Math::Vector3 worldRotation;
    Math::Matrix4 worldMatrix = Math::Matrix4::identity();
    Vis::BoundingSphere worldBounds;
    float sortDepth = 1e8f;
    uint8_t lit = 1;
};

} // namespace SG
