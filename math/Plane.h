#pragma once
#include "math/Vector3.h"

namespace Math {

// The points with a x + b y + c z + d = 0; (a, b, c) is the normal.
struct Plane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    // Divides all four by the normal's length; a zero normal gives (0, 0, 0, 0).
    Plane& normalize();
    // The plane through three points that run counter-clockwise seen from the
    // side the normal points to; three points on one line give (0, 0, 0, -0).
    void setFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2);
};

} // namespace Math
