/*
 * Re-poses a deformable mesh's vertices on every apply, starting from positions captured once, so
 * the deformation never builds up from frame to frame. LagController::apply captures the positions
 * and their distances from the origin, reads "Invert" and "LagRate", and asks the subclass's
 * `pose` where each captured vertex goes at its own delayed time. It then clears the node's
 * rotation and rebuilds face planes and vertex normals, in that order. VectorSlimeController
 * delays only the rotation. LazyPointsController also delays the pivot and the position.
 */
#include "scene/LagControllers.h"

#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "math/Matrix3.h"
#include "scene/DeformerFrame.h"
#include "scene/Node.h"

namespace SG {

namespace {

constexpr int32_t kDefaultInvert = 0;
constexpr float kDefaultLagRate = 0.25f; // seconds of delay per unit of distance

} // namespace

LagController::LagController()
{
    addParameter<Core::IntegerVariable>("Invert", "invert", kDefaultInvert)->setFlag1(1);
    addParameter<Core::FloatVariable>("LagRate", "lag rate", kDefaultLagRate);
}

Math::Vector3 LagController::turned(const Node& node, float time, bool inverse, const Math::Vector3& v)
{
    Math::Vector3 r;
    node.getRotationAt(r, time);
    // Forward, each result component is a row of m dotted with v. Inverse uses the columns, which
    // for a rotation matrix is its transpose.
    const Math::Matrix3 m = Math::Matrix3::rotationYXZ(r.x, r.y, r.z);
    if (inverse)
        return {m.m[0] * v.x + m.m[3] * v.y + m.m[6] * v.z, m.m[1] * v.x + m.m[4] * v.y + m.m[7] * v.z,
            m.m[2] * v.x + m.m[5] * v.y + m.m[8] * v.z};
    return {m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z, m.m[3] * v.x + m.m[4] * v.y + m.m[5] * v.z,
        m.m[6] * v.x + m.m[7] * v.y + m.m[8] * v.z};
}

void LagController::apply(float time)
{
    const Core::Ref<Mesh> mesh = deformableMesh(*this);
    if (!mesh)
        return;
    std::vector<Vertex>& vertices = mesh->getVertices();
    // Recaptured whenever the vertex count changes, so a rebuilt mesh starts from its new
    // positions.
    if (positions.empty() || positions.size() != vertices.size()) {
        positions.clear();
        distances.clear();
        for (const Vertex& v : vertices) {
            positions.push_back(v.position);
            // For example, a vertex at (3, 4, 0) has distance 5, so with a LagRate of 0.25 it is
            // posed at time − 1.25.
            distances.push_back(v.position.length());
        }
    }
    // Negative values count as not inverted.
    const bool inverse = integerAt("Invert", time, kDefaultInvert) > 0;
    const float lagRate = floatAt("LagRate", time, kDefaultLagRate);
    // A zero rate returns before any vertex or the node's rotation is touched, though the
    // positions are already captured.
    if (lagRate == 0.0f)
        return;
    Node& node = *getNode();
    for (size_t i = 0; i < vertices.size(); ++i)
        vertices[i].position = pose(node, positions[i], time - distances[i] * lagRate, inverse);
    // The vertices carry the rotation now; the node's matrix must not add it again.
    node.setRotation({0.0f, 0.0f, 0.0f});
    // The face planes are rebuilt before the vertex normals.
    mesh->computeFacePlanes();
    mesh->computeVertexNormals();
}

VectorSlimeController::VectorSlimeController()
{
    setName("VectorSlime");
}

Math::Vector3 VectorSlimeController::pose(const Node& node, const Math::Vector3& captured, float delayedTime,
    bool inverse) const
{
    // The captured position is turned about the mesh origin; the position and pivot are left to
    // the node.
    return turned(node, delayedTime, inverse, captured);
}

LazyPointsController::LazyPointsController()
{
    setName("LazyPointsController");
}

Math::Vector3 LazyPointsController::pose(const Node& node, const Math::Vector3& captured, float delayedTime,
    bool inverse) const
{
    Math::Vector3 pivot;
    Math::Vector3 position;
    node.getPivotPointAt(pivot, delayedTime);
    node.getPositionAt(position, delayedTime);
    // The node's matrix still adds the current position.
    const Math::Vector3 shift = pivot + (position - node.getPosition());
    // For example, with pivot 0, a delayed position of (1, 0, 0) and a current position of (3, 0,
    // 0), the shift is (−2, 0, 0), and the node's matrix adds 3 back, giving 1.
    return shift + turned(node, delayedTime, inverse, captured - pivot);
}

} // namespace SG
