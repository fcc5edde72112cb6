#pragma once
#include "math/Vector3.h"

namespace Math {

// 4 x 4 floats, row-major, for column vectors multiplied on the right
// (p' = M p): element (r, c) is m[4 r + c] and the translation sits in the
// last column. OpenGL takes the transpose. Angles are radians.
struct Matrix4 {
    float m[16] = {};

    float& at(int row, int col) { return m[4 * row + col]; }
    float at(int row, int col) const { return m[4 * row + col]; }

    // this · other: applied to a point, other acts first.
    Matrix4 multiply(const Matrix4& other) const;
    Matrix4 transpose() const;

    static Matrix4 identity();
    static Matrix4 translation(float x, float y, float z, float w);
    static Matrix4 translationFrom(const Vector3& v);
    static Matrix4 scaling(const Vector3& v);
    // The transposes of the usual right-handed rotations: for a positive
    // angle X turns +y toward -z, Y turns +x toward +z, Z turns +x toward -y.
    static Matrix4 rotationX(float angle);
    static Matrix4 rotationY(float angle);
    static Matrix4 rotationZ(float angle);
    // X(a) · Y(b) · Z(c): Z acts first.
    static Matrix4 rotationXYZ(float a, float b, float c);
    // Y(a) · X(b) · Z(c): heading, pitch, bank; Z acts first.
    static Matrix4 rotationYXZ(float a, float b, float c);
    // The usual right-handed rotation about a unit axis (not normalised here),
    // so rotationAxis((0, 0, 1), t) equals rotationZ(-t).
    static Matrix4 rotationAxis(const Vector3& axis, float angle);

    // Rows 0 to 2 of M · (x, y, z, 1); no division by w.
    static Vector3 transformPoint(const Matrix4& matrix, const Vector3& point);
};

} // namespace Math
