/*
 * A mesh deformer that twists the mesh about the axis through "Center". It turns each vertex by an
 * angle proportional to the vertex's coordinate along the axis divided by "Radius". The setup
 * lambda leaves the mesh alone when the angle or the radius is 0.
 */
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "scene/DeformerFrame.h"
#include "scene/DeformerMath.h"
#include "scene/Deformers.h"

#include <cmath>

namespace SG {

using namespace Deform;

namespace {

constexpr float kTwistRadius = 1.0f;

} // namespace

TwistController::TwistController()
{
    setName("Twist");
    addParameter<Core::IntegerVariable>("Axis", "axis", kAxis)->setFlag1(1);
    addParameter<Core::Vector3Variable>("Center", "position", kOrigin);
    addParameter<Core::FloatVariable>("Radius", "radius", kTwistRadius);
    addParameter<Core::FloatVariable>("Angle", "angle", 0.0f);
}

void TwistController::apply(float time)
{
    int32_t axis = kAxis;
    float radius = kTwistRadius, angle = 0.0f;
    Math::Vector3 c;
    deformMesh(
        *this,
        [&] {
            axis = integerAt("Axis", time, kAxis);
            radius = floatAt("Radius", time, kTwistRadius);
            angle = floatAt("Angle", time, 0.0f);
            c = vectorAt("Center", time, kOrigin);
            return angle != 0.0f && radius != 0.0f;
        },
        [&](const Math::Vector3& v) {
            const Math::Vector3 p = v - c;
            // Every axis but x and y twists about z.
            const float a = (component(p, axis) / radius) * angle;
            const float cs = std::cos(a), sn = std::sin(a);
            Math::Vector3 q;
            // Axis 0 turns y and z, axis 1 turns x and z, and every other value turns x and y.
            if (axis == 0)
                q = {p.x, p.y * cs - p.z * sn, p.y * sn + p.z * cs};
            else if (axis == 1)
                q = {p.x * cs - p.z * sn, p.y, p.x * sn + p.z * cs};
            else
                q = {p.x * cs - p.y * sn, p.x * sn + p.y * cs, p.z};
            return c + q;
        });
}

} // namespace SG
