/*
 * A mesh deformer that scales each vertex across the chosen axis about "Center". Both across-axis
 * directions get one scale, which taperScale derives from "Factor" and the vertex's coordinate
 * along the axis measured against "Radius". The setup lambda leaves the mesh untouched when the
 * factor or the radius is 0.
 */
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "scene/DeformerFrame.h"
#include "scene/DeformerMath.h"
#include "scene/Deformers.h"

namespace SG {

using namespace Deform;

Taper1DController::Taper1DController()
{
    setName("Taper1D");
    addParameter<Core::IntegerVariable>("Axis", "axis", kAxis)->setFlag1(1);
    addParameter<Core::Vector3Variable>("Center", "position", kOrigin);
    addParameter<Core::FloatVariable>("Radius", "radius", 0.0f);
    addParameter<Core::FloatVariable>("Factor", "factor", 0.0f);
}

void Taper1DController::apply(float time)
{
    int32_t axis = kAxis;
    float radius = 0.0f, factor = 0.0f;
    Math::Vector3 c;
    deformMesh(
        *this,
        [&] {
            // The axis is not clamped; out-of-range values fall to the z case, as noted below.
            axis = integerAt("Axis", time, kAxis);
            radius = floatAt("Radius", time, 0.0f);
            factor = floatAt("Factor", time, 0.0f);
            c = vectorAt("Center", time, kOrigin);
            // A radius of 0 would make every scale infinite or NaN.
            return factor != 0.0f && radius != 0.0f;
        },
        [&](const Math::Vector3& v) {
            const Math::Vector3 p = v - c;
            // Every axis but x and y tapers along z.
            const float s = taperScale(factor, taperProfile(component(p, axis), radius));
            // The same scale is passed for both across-axis directions, so a cross-section keeps
            // its shape and only changes size.
            return c + scaleAcross(p, axis, s, s);
        });
}

} // namespace SG
