/*
 * 3 x 3 matrix products, a 2-D rotation, a three-angle rotation built from the 4 x 4 rotations,
 * and 2-D affine point transforms.
 */
#include "math/Matrix3.h"

#include "math/Matrix4.h"

#include <cmath>

namespace Math {

namespace {

// The upper-left 3 x 3 block.
Matrix3 block(const Matrix4& r)
{
    // Rows and columns 0 to 2 only, so the translation column and the fourth row are dropped.
    Matrix3 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.at(i, j) = r.at(i, j);
    return out;
}

} // namespace

Matrix3 Matrix3::multiply(const Matrix3& other) const
{
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += at(i, k) * other.at(k, j);
            r.at(i, j) = sum;
        }
    return r;
}

Matrix3 Matrix3::rotation(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    // r starts as the identity, so only the four rotation elements need setting.
    Matrix3 r;
    r.m[0] = c;
    r.m[1] = s;
    r.m[3] = -s;
    r.m[4] = c;
    return r;
}

Matrix3 Matrix3::rotationYXZ(float a, float b, float c)
{
    // The product of the blocks equals the block of the 4 x 4 product, because each rotation's
    // fourth row and column match the identity.
    return block(Matrix4::rotationY(a)).multiply(block(Matrix4::rotationX(b))).multiply(block(Matrix4::rotationZ(c)));
}

Vector2 Matrix3::transform(const Matrix3& matrix, const Vector2& p)
{
    const float* m = matrix.m;
    return {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
}

} // namespace Math
