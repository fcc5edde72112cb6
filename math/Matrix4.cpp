/*
 * Builds and combines 4 x 4 transforms: products, transpose, identity, translation, scaling, axis
 * and Euler rotations, and point transforms. Each builder starts from either the all-zero default
 * or the identity and sets only the elements it needs. The composite rotations chain multiply, so
 * on a point the rightmost factor acts first.
 */
#include "math/Matrix4.h"

#include <cmath>

namespace Math {

Matrix4 Matrix4::multiply(const Matrix4& other) const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += at(i, k) * other.at(k, j);
            r.at(i, j) = sum;
        }
    return r;
}

Matrix4 Matrix4::transpose() const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.at(i, j) = at(j, i);
    return r;
}

Matrix4 Matrix4::identity()
{
    // A default Matrix4 is all zeros, so only the diagonal needs setting.
    Matrix4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Matrix4 Matrix4::translation(float x, float y, float z, float w)
{
    Matrix4 r = identity();
    r.m[3] = x;
    r.m[7] = y;
    r.m[11] = z;
    // w is written over the bottom-right 1; translationFrom passes 1 to keep it.
    r.m[15] = w;
    return r;
}

Matrix4 Matrix4::translationFrom(const Vector3& v) { return translation(v.x, v.y, v.z, 1.0f); }

Matrix4 Matrix4::scaling(const Vector3& v)
{
    // Starts from zeros rather than the identity, so m[15] has to be set to 1 explicitly.
    Matrix4 r;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    r.m[15] = 1.0f;
    return r;
}

Matrix4 Matrix4::rotationX(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix4 r = identity();
    r.m[5] = c;
    // With angle pi/2, c = 0 and s = 1; transformPoint then maps (0, 1, 0) to (0, 0, -1).
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
}

Matrix4 Matrix4::rotationY(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix4 r = identity();
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
}

Matrix4 Matrix4::rotationZ(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix4 r = identity();
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

Matrix4 Matrix4::rotationXYZ(float a, float b, float c)
{
    return rotationX(a).multiply(rotationY(b)).multiply(rotationZ(c));
}

Matrix4 Matrix4::rotationYXZ(float a, float b, float c)
{
    return rotationY(a).multiply(rotationX(b)).multiply(rotationZ(c));
}

Matrix4 Matrix4::rotationAxis(const Vector3& axis, float angle)
{
    // t = 1 - cos weights the outer product of the axis. With axis (0, 0, 1), m[1] = -s and m[4] =
    // s, the opposite signs to rotationZ. The translation entries and row 3 stay zero from the
    // default.
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    Matrix4 r;
    r.m[0] = t * x * x + c;
    r.m[1] = t * x * y - s * z;
    r.m[2] = t * x * z + s * y;
    r.m[4] = t * x * y + s * z;
    r.m[5] = t * y * y + c;
    r.m[6] = t * y * z - s * x;
    r.m[8] = t * x * z - s * y;
    r.m[9] = t * y * z + s * x;
    r.m[10] = t * z * z + c;
    r.m[15] = 1.0f;
    return r;
}

Vector3 Matrix4::transformPoint(const Matrix4& matrix, const Vector3& p)
{
    const float* m = matrix.m;
    // Row 3 is never read, so a non-affine bottom row has no effect here.
    return {m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
            m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
            m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]};
}

} // namespace Math
