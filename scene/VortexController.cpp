/*
 * A mesh deformer that swirls the vertices within "Radius" of "Center". Each vertex turns by the
 * angle times (1 − distance / radius) times a cosine of its coordinate along the axis. The
 * vertices outside the radius are returned as they are. An axis above 2 rotates about all three
 * axes at once, each angle driven by that axis's own coordinate. The setup lambda always returns
 * true.
 */
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "math/Matrix4.h"
#include "scene/DeformerFrame.h"
#include "scene/DeformerMath.h"
#include "scene/Deformers.h"

#include <cmath>

namespace SG {

using namespace Deform;

VortexController::VortexController()
{
    setName("Vortex");
    addParameter<Core::IntegerVariable>("Axis", "axis", kAxis)->setFlag1(1);
    addParameter<Core::FloatVariable>("Radius", "radius", 0.0f);
    addParameter<Core::FloatVariable>("Angle", "angle", 0.0f);
    addParameter<Core::Vector3Variable>("Center", "position", kOrigin);
}

void VortexController::apply(float time)
{
    Math::Vector3 c;
    int32_t axis = kAxis;
    float angle = 0.0f, radius = 0.0f;
    deformMesh(
        *this,
        [&] {
            c = vectorAt("Center", time, kOrigin);
            axis = clampSelector(integerAt("Axis", time, kAxis), 4);
            angle = floatAt("Angle", time, 0.0f);
            radius = floatAt("Radius", time, 0.0f);
            return true;
        },
        [&](const Math::Vector3& v) {
            const Math::Vector3 p = v - c;
            const float d = p.length();
            // A radius of 0 keeps even the centre itself, where the fall-off
            // would be 0 / 0: every angle leaves it in place.
            if (d > radius || radius == 0.0f)
                return v;
            // k is 1 at the centre and 0 on the rim. For example, a distance of 0.5 within a
            // radius of 1 gives 0.5.
            const float k = 1.0f - d / radius;
            // 1 in the mid-plane across the axis, 0 at the poles on it.
            const auto swirl = [&](float t) { return std::cos((t / radius) * kHalfPi); };
            Math::Vector3 q;
            if (axis <= 2) {
                // For example, with radius 1, angle 1 and axis 2, p = (0.5, 0, 0) gives k 0.5 and
                // a swirl of 1, so a is 0.5 radians.
                const float a = k * swirl(component(p, axis)) * angle;
                const float cs = std::cos(a), sn = std::sin(a);
                if (axis == 0)
                    q = {p.x, p.y * cs + p.z * sn, p.z * cs - p.y * sn};
                else if (axis == 1)
                    q = {p.x * cs - p.z * sn, p.y, p.x * sn + p.z * cs};
                else
                    q = {p.x * cs + p.y * sn, p.y * cs - p.x * sn, p.z};
            } else {
                // Each of the three angles has its own swirl, so a vertex far along x turns little
                // about x but can still turn about y and z.
                const float ax = angle * k * swirl(p.x), ay = angle * k * swirl(p.y), az = angle * k * swirl(p.z);
                q = Math::Matrix4::transformPoint(Math::Matrix4::rotationXYZ(ax, ay, az), p);
            }
            return c + q;
        });
}

} // namespace SG
