/*
 * Bends the mesh around a circle of radius r = Radius / Angle, so a length of Radius along the
 * chosen axis sweeps the whole angle. The first lambda evaluates the parameters at the given time
 * and fills c, m, mt and r. The second lambda reads those four values for each vertex.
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

namespace {

constexpr float kBendRadius = 1.0f;

} // namespace

BendController::BendController()
{
    setName("Bend");
    addParameter<Core::IntegerVariable>("Axis", "axis", kAxis)->setFlag1(1);
    addParameter<Core::Vector3Variable>("Center", "position", kOrigin);
    addParameter<Core::FloatVariable>("Radius", "radius", kBendRadius);
    addParameter<Core::FloatVariable>("Angle", "angle", 0.0f);
    addParameter<Core::FloatVariable>("Direction", "direction", 0.0f);
}

void BendController::apply(float time)
{
    Math::Vector3 c;
    Math::Matrix4 m, mt;
    float r = 0.0f;
    deformMesh(
        *this,
        [&] {
            const int32_t axis = clampSelector(integerAt("Axis", time, kAxis), 2);
            // Stored bends may carry an "Ease"; it has never changed the result.
            (void)integerAt("Ease", time, 0);
            const float direction = floatAt("Direction", time, 0.0f);
            const float radius = floatAt("Radius", time, kBendRadius);
            const float angle = floatAt("Angle", time, 0.0f);
            c = vectorAt("Center", time, kOrigin);
            // Align the length axis with y and the bend's side with x.
            const Math::Matrix4 align = axis == 0   ? Math::Matrix4::rotationX(-kHalfPi)
                                        : axis == 1 ? Math::Matrix4::rotationY(-kHalfPi)
                                                    : Math::Matrix4::identity();
            m = align.multiply(Math::Matrix4::rotationZ(direction));
            // m is a pure rotation, so its transpose is its inverse and carries bent points back
            // to the mesh's frame.
            mt = m.transpose();
            // Angles within 0.0001 of zero give r = 0, which the per-vertex step divides by;
            // returning false reports that there is no bend.
            r = std::fabs(angle) <= 0.0001f ? 0.0f : radius / angle;
            return r != 0.0f;
        },
        [&](const Math::Vector3& v) {
            const Math::Vector3 q = Math::Vector3::transform(v - c, m);
            // At q.y = 0, phi is pi, so the bent x is r - (r - q.x) = q.x and the bent y is 0:
            // points level with the centre stay where they are.
            const float phi = kPi - q.y / r;
            const float arm = r - q.x;
            const Math::Vector3 bent{r + std::cos(phi) * arm, std::sin(phi) * arm, q.z};
            return c + Math::Vector3::transform(bent, mt);
        });
}

} // namespace SG
