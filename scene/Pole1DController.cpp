/*
 * Pulls vertices that lie near a center along a direction vector, scaled by a factor and by
 * poleWeight of each vertex's distance from the center.
 */
#include "core/FloatVariable.h"
#include "core/VectorVariable.h"
#include "scene/DeformerFrame.h"
#include "scene/DeformerMath.h"
#include "scene/Deformers.h"

namespace SG {

using namespace Deform;

Pole1DController::Pole1DController()
{
    setName("Pole1D");
    addParameter<Core::Vector3Variable>("Center", "position", kOrigin);
    addParameter<Core::Vector3Variable>("Direction", "position", kOrigin);
    addParameter<Core::FloatVariable>("Radius", "radius", 0.0f);
    addParameter<Core::FloatVariable>("Factor", "factor", 0.0f);
}

void Pole1DController::apply(float time)
{
    float radius = 0.0f, factor = 0.0f;
    Math::Vector3 c, direction;
    deformMesh(
        *this,
        [&] {
            radius = floatAt("Radius", time, 0.0f);
            factor = floatAt("Factor", time, 0.0f);
            c = vectorAt("Center", time, kOrigin);
            direction = vectorAt("Direction", time, kOrigin);
            // Returns false when the radius or the factor is zero; the vertex lambda reads the
            // values stored here.
            return radius != 0.0f && factor != 0.0f;
        },
        [&](const Math::Vector3& v) {
            const Math::Vector3 p = v - c;
            const float w = poleWeight(p.length(), radius);
            // A negative weight leaves the vertex in place. Example: direction (0, 1, 0), factor 2
            // and weight 0.5 move a vertex up by 1.
            if (w < 0.0f)
                return v;
            // The direction's length scales the pull.
            return c + (p + direction * (factor * w));
        });
}

} // namespace SG
