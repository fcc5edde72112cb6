#pragma once
#include "math/Vector2.h"
#include "math/Vector3.h"

namespace Math {

// Single-precision arc sine and natural logarithm.
float asin(float x);
float log(float x);

// a + (b - a) t, component by component.
Vector2 lerp(const Vector2& a, const Vector2& b, float t);
Vector3 lerp(const Vector3& a, const Vector3& b, float t);

// b when b >= a, otherwise a.
inline float maxOf(float a, float b) { return b >= a ? b : a; }

// Folds x into the range of lo to hi (r = hi - lo): above hi into [lo, hi),
// below lo into (lo, hi]; x within the range, ends included, is returned.
float wrap(float lo, float hi, float x);

} // namespace Math
