#pragma once
// Pieces that several mesh deformers share: single-precision constants, the
// clamp of integer selectors, indexed vector components, the pole weight,
// the taper profile and scale, and the linear fade of a range.
#include "math/Vector3.h"

#include <cmath>
#include <cstdint>

namespace SG::Deform {

constexpr float kPi = 3.14159265f;     // 3.1415927 in single precision
constexpr float kHalfPi = 1.57079633f; // 1.5707964
constexpr float kTwoPi = 6.28318531f;  // 6.2831855

constexpr Math::Vector3 kOrigin{0.0f, 0.0f, 0.0f};
constexpr Math::Vector3 kOnes{1.0f, 1.0f, 1.0f};
// The default "Axis" of the deformers that have one: y.
constexpr int32_t kAxis = 1;

// value clamped to [0, last].
inline int32_t clampSelector(int32_t value, int32_t last)
{
    return value < 0 ? 0 : value > last ? last : value;
}

// Component a of v: 0 x, 1 y, anything else z.
inline float& component(Math::Vector3& v, int32_t a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }
inline float component(const Math::Vector3& v, int32_t a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

// The pole deformers' weight of a vertex at distance d from the centre:
// cos((d / radius) pi/2), or a negative result for a vertex that stays,
// either beyond radius squared (compared with the plain distance) or where
// the weight is below 0.000001.
inline float poleWeight(float d, float radius)
{
    if (d > radius * radius)
        return -1.0f;
    const float w = std::cos((d / radius) * kHalfPi);
    return w < 0.000001f ? -1.0f : w;
}

// The taper profile of coordinate t along the axis: t / radius, but at
// least 0.01 (a NaN quotient passes through).
inline float taperProfile(float t, float radius)
{
    const float m = t / radius;
    return m < 0.01f ? 0.01f : m;
}

// The scale that factor f gives at profile m.
inline float taperScale(float f, float m) { return 1.0f + (f - 1.0f) * m; }

// p with its two components across axis a (0 x, 1 y, anything else z)
// scaled, the first in x, y, z order by sa and the other by sb.
inline Math::Vector3 scaleAcross(const Math::Vector3& p, int32_t a, float sa, float sb)
{
    if (a == 0)
        return {p.x, p.y * sa, p.z * sb};
    if (a == 1)
        return {p.x * sa, p.y, p.z * sb};
    return {p.x * sa, p.y * sb, p.z};
}

// w faded linearly to 0 at distance range from the centre and 0 beyond;
// a range of 0 or less (or NaN) leaves w as it is.
inline float rangeFade(float w, float r, float range)
{
    if (!(range > 0.0f))
        return w;
    return r <= range ? w * (1.0f - r / range) : 0.0f;
}

} // namespace SG::Deform
