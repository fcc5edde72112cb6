/*
 * Normalises plane equations and builds a plane from three points through a cross product.
 */
#include "math/Plane.h"

#include <cmath>

namespace Math {

Plane& Plane::normalize()
{
    const float sum = a * a + b * b + c * c;
    if (sum == 0.0f) {
        a = b = c = d = 0.0f;
        return *this;
    }
    const float len = std::sqrt(sum);
    a /= len;
    b /= len;
    c /= len;
    d /= len;
    return *this;
}

void Plane::setFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2)
{
    Vector3 n = (p1 - p0).cross(p2 - p0);
    n.normalize();
    a = n.x;
    b = n.y;
    c = n.z;
    // d = -n · p0 puts p0 on the plane, since a x + b y + c z + d is then 0 there.
    d = -n.dot(p0);
}

} // namespace Math
