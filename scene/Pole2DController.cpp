/*
 * Moves vertices near a center by two weighted pushes: one along a fixed direction scaled by
 * FactorA, and one straight away from the center scaled by FactorB.
 */
#include "core/FloatVariable.h"
#include "core/VectorVariable.h"
#include "scene/DeformerFrame.h"
#include "scene/DeformerMath.h"
#include "scene/Deformers.h"

namespace SG {

using namespace Deform;

Pole2DController::Pole2DController()
{
    setName("Pole2D");
    addParameter<Core::Vector3Variable>("Center", "position", kOrigin);
    addParameter<Core::Vector3Variable>("Direction", "position", kOrigin);
    addParameter<Core::FloatVariable>("Radius", "radius", 0.0f);
    addParameter<Core::FloatVariable>("FactorA", "factor a", 0.0f);
    addParameter<Core::FloatVariable>("FactorB", "factor b", 0.0f);
}

void Pole2DController::apply(float time)
{
    float radius = 0.0f, lift = 0.0f, push = 0.0f;
    Math::Vector3 c, n;
    deformMesh(
        *this,
        [&] {
            radius = floatAt("Radius", time, 0.0f);
            lift = floatAt("FactorA", time, 0.0f);
            push = floatAt("FactorB", time, 0.0f);
            c = vectorAt("Center", time, kOrigin);
            n = vectorAt("Direction", time, kOrigin);
            // The direction is normalized, so unlike in Pole1D only its heading counts, not its
            // length.
            n.normalize();
            // All three values must be nonzero: a zero FactorB alone returns false even when
            // FactorA is nonzero.
            return radius != 0.0f && lift != 0.0f && push != 0.0f;
        },
        [&](const Math::Vector3& v) {
            const Math::Vector3 p = v - c;
            const float w = poleWeight(p.length(), radius);
            if (w < 0.0f)
                return v;
            Math::Vector3 outward = p;
            outward.normalize();
            // Example: lift 1, push 2 and weight 0.5 move the vertex 0.5 along n and 1 outward
            // from the center.
            return c + (p + (n * lift + outward * push) * w);
        });
}

} // namespace SG
