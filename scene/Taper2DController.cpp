/*
 * Works like Taper1D, but "FactorA" and "FactorB" scale the two across-axis directions separately
 * from one shared profile. The deformer runs when either factor is non-zero and the radius is
 * non-zero.
 */
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "scene/DeformerFrame.h"
#include "scene/DeformerMath.h"
#include "scene/Deformers.h"

namespace SG {

using namespace Deform;

Taper2DController::Taper2DController()
{
    setName("Taper2D");
    addParameter<Core::IntegerVariable>("Axis", "axis", kAxis)->setFlag1(1);
    addParameter<Core::Vector3Variable>("Center", "position", kOrigin);
    addParameter<Core::FloatVariable>("Radius", "radius", 0.0f);
    addParameter<Core::FloatVariable>("FactorA", "factor a", 0.0f);
    addParameter<Core::FloatVariable>("FactorB", "factor b", 0.0f);
}

void Taper2DController::apply(float time)
{
    int32_t axis = kAxis;
    float radius = 0.0f, factorA = 0.0f, factorB = 0.0f;
    Math::Vector3 c;
    deformMesh(
        *this,
        [&] {
            axis = integerAt("Axis", time, kAxis);
            radius = floatAt("Radius", time, 0.0f);
            factorA = floatAt("FactorA", time, 0.0f);
            factorB = floatAt("FactorB", time, 0.0f);
            c = vectorAt("Center", time, kOrigin);
            // A radius of 0 would make every scale infinite or NaN.
            return (factorA != 0.0f || factorB != 0.0f) && radius != 0.0f;
        },
        [&](const Math::Vector3& v) {
            // Unlike Taper1D, an axis outside 0 to 2 leaves every vertex where it is.
            if (axis < 0 || axis > 2)
                return v;
            const Math::Vector3 p = v - c;
            // The profile is computed once per vertex, so the two scales differ only through their
            // factors.
            const float m = taperProfile(component(p, axis), radius);
            return c + scaleAcross(p, axis, taperScale(factorA, m), taperScale(factorB, m));
        });
}

} // namespace SG
