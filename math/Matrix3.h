#pragma once
#include "math/Vector2.h"

namespace Math {

// 3 x 3 floats, row-major, for column vectors: element (r, c) is m[3 r + c].
// Either a 2-D affine transform (translation in m[2] and m[5]) or a 3-D
// rotation. The default is the identity. Angles are radians.
struct Matrix3 {
    float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    float& at(int row, int col) { return m[3 * row + col]; }
    float at(int row, int col) const { return m[3 * row + col]; }

    // this · other: applied to a point, other acts first.
    Matrix3 multiply(const Matrix3& other) const;

    // 2-D rotation: rows (cos, sin, 0), (-sin, cos, 0), (0, 0, 1).
    static Matrix3 rotation(float angle);
    // Y(a) · X(b) · Z(c) with the elements of the Matrix4 rotations.
    static Matrix3 rotationYXZ(float a, float b, float c);

    // 2-D affine transform of a point; row 2 is ignored.
    static Vector2 transform(const Matrix3& matrix, const Vector2& point);
};

} // namespace Math
