/*
 * Deforms the controlled mesh so vertices slump along one axis inside the box Center ± Size. Each
 * vertex first spreads sideways by Bulge times YBR. Then, if it lies above the box's low end plus
 * ZBR, it moves along the axis by Bulge times a height that grows as its side distance from the
 * centre shrinks, divided by Vis Value. Every apply reads the parameters at the given time,
 * rewrites the vertices through deformVertices and then recomputes the mesh bounds.
 */
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "scene/DeformerFrame.h"
#include "scene/DeformerMath.h"
#include "scene/Deformers.h"

#include <algorithm>
#include <cmath>

namespace SG {

using namespace Deform;

namespace {


// The melt axis and the two side axes of "Axis" 0 to 2 (numbered from z).
struct MeltAxes {
    int32_t e, j1, j2;
};
// Each entry holds component indices {melt axis, side, side}: selector 0 melts along z with x and
// y as sides, 1 along y, 2 along x.
constexpr MeltAxes kAxes[3] = {{2, 0, 1}, {1, 0, 2}, {0, 2, 1}};

bool isOrigin(const Math::Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

float sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

} // namespace

MeltController::MeltController()
{
    setName("Melt");
    addParameter<Core::IntegerVariable>("Axis", "axis", kAxis)->setFlag1(1);
    addParameter<Core::IntegerVariable>("Neg Axis", "neg axis", 0)->setFlag1(1);
    addParameter<Core::FloatVariable>("Vis Value", "vis value", 0.0f);
    addParameter<Core::FloatVariable>("Bulge", "bulge", 0.0f);
    addParameter<Core::FloatVariable>("YBR", "ybr", 0.0f);
    addParameter<Core::FloatVariable>("ZBR", "zbr", 0.0f);
    addParameter<Core::Vector3Variable>("Center", "position", kOrigin);
    addParameter<Core::Vector3Variable>("Size", "scale", kOnes);
}

void MeltController::apply(float time)
{
    const Core::Ref<Mesh> mesh = deformableMesh(*this);
    if (!mesh)
        return;
    const MeltAxes axes = kAxes[clampSelector(integerAt("Axis", time, kAxis), 2)];
    const bool down = integerAt("Neg Axis", time, 0) > 0;
    const float vis = floatAt("Vis Value", time, 0.0f);
    const float ybr = floatAt("YBR", time, 0.0f);
    const float floor = floatAt("ZBR", time, 0.0f);
    const float bulge = floatAt("Bulge", time, 0.0f);
    const Math::Vector3 c = vectorAt("Center", time, kOrigin);
    const Math::Vector3 s = vectorAt("Size", time, kOnes);

    // Viscosity divides the height below, so it is held at no less than 0.000001; a Vis Value of 0
    // therefore multiplies the box-radius term a millionfold.
    const float viscosity = vis <= 0.000001f ? 0.000001f : vis;
    const float spread = bulge * ybr;
    const Math::Vector3 lo = c - s, hi = c + s;
    // The largest half-size sets the side spread through k = largest / r, so a vertex nearer the
    // centre is pushed out relatively more.
    const float largest = std::max({s.x, s.y, s.z});
    const int32_t e = axes.e, j1 = axes.j1, j2 = axes.j2;
    // Distance from the centre to the box corner in the side plane; Size (1, 2, 3) with Axis 0
    // gives hypot(1, 2) ≈ 2.236.
    const float boxRadius = std::hypot(component(hi, j1) - component(c, j1), component(hi, j2) - component(c, j2));
    const float bottom = component(lo, e), top = component(hi, e);

    deformVertices(*mesh, [&](const Math::Vector3& v) {
        // A vertex exactly at the centre, or at the origin, counts as one
        // unit off it along every axis.
        Math::Vector3 d = v - c;
        if (isOrigin(d))
            d = kOnes;
        Math::Vector3 out = isOrigin(v) ? kOnes : v;
        const float r = d.length();
        // Vertices within 0.000001 of the centre get k = 0 and so no extra spread, which keeps the
        // division finite.
        const float k = std::fabs(r) > 0.000001f ? largest / r : 0.0f;
        for (int32_t j : {j1, j2}) {
            const float dj = component(d, j);
            // With c = 0, dj = 0.5, k = 2 and spread 0.5 this gives 0.5 + 1 × 0.5 = 1.0, moving
            // the vertex away from the centre along its own sign.
            component(out, j) = component(c, j) + (dj + sign(dj) * std::fabs(dj * k) * spread);
        }
        // Vertices below the floor (bottom + ZBR) keep their coordinate along the axis and take
        // only the sideways spread.
        if (component(v, e) < bottom + floor)
            return out;
        const float reach =
            std::hypot(component(out, j1) - component(c, j1), component(out, j2) - component(c, j2));
        // With boxRadius 2, reach 1 and viscosity 1, h = 1 + 1 = 2; Bulge 0.5 then moves the
        // vertex 1 along the axis.
        const float h = std::max(boxRadius - reach, 0.0f) / viscosity + reach;
        float& along = component(out, e);
        if (down) {
            along = along - h * bulge;
            // The later clamp decides: with ZBR positive the vertex stops at bottom + ZBR, with
            // ZBR negative at bottom.
            if (along <= bottom)
                along = bottom;
            if (along <= bottom + floor)
                along = bottom + floor;
        } else {
            along = h * bulge + along;
            // Here the earlier clamp decides for positive ZBR (the cap is top), while a negative
            // ZBR caps it at top + ZBR.
            if (along >= top)
                along = top;
            if (along >= top + floor)
                along = top + floor;
        }
        return out;
    });
    // The vertices have moved, so the bounding sphere is rebuilt from them.
    mesh->computeBounds();
}

} // namespace SG
