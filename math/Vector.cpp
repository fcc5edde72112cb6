/*
 * Vector lengths, dot and cross products, in-place normalisation, and point transformation through
 * Matrix4.
 */
#include "math/Matrix4.h"
#include "math/Vector2.h"
#include "math/Vector3.h"

#include <cmath>

namespace Math {

Vector2& Vector2::normalize()
{
    const float sum = x * x + y * y;
    // The zero check keeps the divisions from producing NaN: (3, 4) gives sum 25 and length 5,
    // then (0.6, 0.8).
    if (sum != 0.0f) {
        const float len = std::sqrt(sum);
        x /= len;
        y /= len;
    }
    return *this;
}

Vector3 Vector3::cross(const Vector3& o) const
{
    // With (1, 0, 0) and (0, 1, 0) this gives (0, 0, 1).
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
}

float Vector3::dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }

float Vector3::length() const { return std::sqrt(x * x + y * y + z * z); }

float Vector3::distance(const Vector3& other) const { return (other - *this).length(); }

Vector3& Vector3::normalize()
{
    const float sum = x * x + y * y + z * z;
    if (sum != 0.0f) {
        const float len = std::sqrt(sum);
        x /= len;
        y /= len;
        z /= len;
    }
    return *this;
}

Vector3 Vector3::transform(const Vector3& point, const Matrix4& matrix)
{
    return Matrix4::transformPoint(matrix, point);
}

} // namespace Math
