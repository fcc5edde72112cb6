/*
 * Single-precision math wrappers, component-wise interpolation and folding of a value into a
 * range.
 */
#include "math/Functions.h"

#include <cmath>

namespace Math {

float asin(float x) { return std::asin(x); }
float log(float x) { return std::log(x); }

Vector2 lerp(const Vector2& a, const Vector2& b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Vector3 lerp(const Vector3& a, const Vector3& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

float wrap(float lo, float hi, float x)
{
    const float r = hi - lo;
    if (x > hi)
        return x - r * std::floor((x - lo) / r);
    if (x < lo)
        return x + r * std::floor((hi - x) / r);
    return x;
}

} // namespace Math
