/*
 * Unit tests for the vector, plane and matrix helpers, pinning their conventions with small worked
 * values. These include how zero vectors and degenerate planes normalise, which way the elementary
 * rotations turn compared with rotationAxis, that the first rotationYXZ angle is about Y, and that
 * a product A B applies B first. They also check that Matrix3 keeps its translation in the third
 * column and matches the upper-left 3 x 3 of Matrix4.
 */
#include "math/Functions.h"
#include "math/Matrix3.h"
#include "math/Matrix4.h"
#include "math/Plane.h"
#include "math/Vector2.h"
#include "math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Math;

namespace {

constexpr float kHalfPi = 1.5707964f;

void expectNear(const Vector3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-6f);
    EXPECT_NEAR(v.y, y, 1e-6f);
    EXPECT_NEAR(v.z, z, 1e-6f);
}

void expectNear(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], 1e-6f) << "element " << i;
}

TEST(VectorTest, Operations)
{
    const Vector3 a{1, 2, 3}, b{4, 5, 6};
    // (1, 2, 3) x (4, 5, 6) = (2·6 - 3·5, 3·4 - 1·6, 1·5 - 2·4) = (-3, 6, -3).
    const Vector3 c = a.cross(b);
    EXPECT_EQ(c.x, -3.0f);
    EXPECT_EQ(c.y, 6.0f);
    EXPECT_EQ(c.z, -3.0f);
    EXPECT_EQ(Vector3({3, 4, 0}).length(), 5.0f);
    EXPECT_EQ(a.distance({4, 6, 3}), 5.0f);

    // Normalising a zero-length vector must leave it zero rather than dividing by zero into NaN.
    Vector3 zero;
    EXPECT_EQ(zero.length(), 0.0f);
    zero.normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_FALSE(std::isnan(zero.y));
    Vector2 zero2;
    zero2.normalize();
    EXPECT_EQ(zero2.x, 0.0f);

    Vector3 v{0, 3, 4};
    EXPECT_EQ(&v.normalize(), &v);
    expectNear(v, 0, 0.6f, 0.8f);
    Vector2 w{3, 4};
    w.normalize();
    EXPECT_FLOAT_EQ(w.x, 0.6f);

    const Vector3 mid = lerp(a, b, 0.5f);
    expectNear(mid, 2.5f, 3.5f, 4.5f);
    EXPECT_EQ(lerp(Vector2{0, 2}, Vector2{4, 6}, 0.25f).y, 3.0f);
}

TEST(PlaneTest, NormalizeAndFromPoints)
{
    // A plane with a zero normal is expected to come out of normalize with d equal to 0. For (0,
    // 3, 4, 10) the length is 5, giving b 0.6 and d 2.
    Plane p{0, 0, 0, 5};
    p.normalize();
    EXPECT_EQ(p.d, 0.0f);
    Plane q{0, 3, 4, 10};
    q.normalize();
    EXPECT_FLOAT_EQ(q.b, 0.6f);
    EXPECT_FLOAT_EQ(q.d, 2.0f);

    Plane r;
    // The points' winding sets the normal's sign: counter-clockwise in xy gives +z, and the
    // swapped order gives -z. The plane at z = 2 gives d = -2, so points satisfy ax + by + cz + d
    // = 0.
    r.setFromPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(r.c, 1.0f);
    EXPECT_EQ(r.d, 0.0f);
    r.setFromPoints({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    EXPECT_EQ(r.c, -1.0f);
    r.setFromPoints({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    EXPECT_EQ(r.d, -2.0f);
    // Collinear points give a zero normal, and d comes out as negative zero.
    r.setFromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    EXPECT_EQ(r.a, 0.0f);
    EXPECT_EQ(r.c, 0.0f);
    EXPECT_EQ(r.d, 0.0f);
    EXPECT_TRUE(std::signbit(r.d));
}

TEST(Matrix4Test, ConstructionAndConventions)
{
    const Matrix4 zero;
    for (float e : zero.m)
        EXPECT_EQ(e, 0.0f);
    const Matrix3 identity3;
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(identity3.m[i], i % 4 == 0 ? 1.0f : 0.0f);

    const Matrix4 t = Matrix4::translation(1, 2, 3, 1);
    expectNear(Matrix4::transformPoint(t, {0, 0, 0}), 1, 2, 3);
    expectNear(Vector3::transform({0, 0, 0}, t), 1, 2, 3);
    expectNear(Matrix4::translationFrom({1, 2, 3}), t);
    expectNear(Matrix4::transformPoint(Matrix4::scaling({2, 3, 4}), {1, 1, 1}), 2, 3, 4);

    // rotationZ turns +x to -y, while rotationAxis about +z turns it to +y. Each elementary
    // rotation therefore equals rotationAxis with the angle negated.
    expectNear(Matrix4::transformPoint(Matrix4::rotationZ(kHalfPi), {1, 0, 0}), 0, -1, 0);
    expectNear(Matrix4::transformPoint(Matrix4::rotationAxis({0, 0, 1}, kHalfPi), {1, 0, 0}), 0, 1, 0);
    expectNear(Matrix4::transformPoint(Matrix4::rotationX(kHalfPi), {0, 1, 0}), 0, 0, -1);
    expectNear(Matrix4::transformPoint(Matrix4::rotationY(kHalfPi), {1, 0, 0}), 0, 0, 1);
    expectNear(Matrix4::rotationAxis({0, 0, 1}, 0.7f), Matrix4::rotationZ(-0.7f));
    expectNear(Matrix4::rotationAxis({1, 0, 0}, 0.7f), Matrix4::rotationX(-0.7f));

    expectNear(Matrix4::rotationYXZ(0.4f, 0, 0), Matrix4::rotationY(0.4f));
    expectNear(Matrix4::rotationXYZ(0, 0, 0.4f), Matrix4::rotationZ(0.4f));

    // (A B)^T = B^T A^T, and A B applies B first
    const Matrix4 a = Matrix4::rotationYXZ(0.3f, -1.1f, 2.0f).multiply(Matrix4::translation(1, -2, 5, 1));
    const Matrix4 b = Matrix4::scaling({2, 0.5f, -1}).multiply(Matrix4::rotationAxis({0.6f, 0.8f, 0}, 0.9f));
    expectNear(a.multiply(b).transpose(), b.transpose().multiply(a.transpose()));
    const Vector3 p{0.5f, -1.5f, 2};
    const Vector3 viaProduct = Matrix4::transformPoint(a.multiply(b), p);
    const Vector3 stepwise = Matrix4::transformPoint(a, Matrix4::transformPoint(b, p));
    expectNear(viaProduct, stepwise.x, stepwise.y, stepwise.z);
}

TEST(Matrix3Test, AffineAndRotations)
{
    const Matrix3 r = Matrix3::rotation(kHalfPi);
    const Vector2 q = Matrix3::transform(r, {1, 0});
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.y, -1.0f, 1e-6f);

    // Setting m[2] and m[5] on the identity gives a translation by (3, 4). shift.multiply(r)
    // rotates first, so (1, 0) goes to (0, -1) and then to (3, 3).
    Matrix3 shift;
    shift.m[2] = 3;
    shift.m[5] = 4;
    const Vector2 moved = Matrix3::transform(shift.multiply(r), {1, 0});
    EXPECT_NEAR(moved.x, 3.0f, 1e-6f);
    EXPECT_NEAR(moved.y, 3.0f, 1e-6f);

    const Matrix3 yxz = Matrix3::rotationYXZ(0.3f, -1.1f, 2.0f);
    const Matrix4 full = Matrix4::rotationYXZ(0.3f, -1.1f, 2.0f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(yxz.at(i, j), full.at(i, j), 1e-6f);
}

} // namespace
