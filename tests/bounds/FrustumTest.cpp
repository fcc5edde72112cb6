/*
 * Checks Vis::Frustum sphere tests and BoundingSphere visibility against a camera frustum built
 * from a perspective matrix, and against all-zero and single-plane frustums.
 */
#include "bounds/BoundingSphere.h"
#include "bounds/Frustum.h"
#include "math/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vis;

namespace {

// The six planes of a perspective projection (as gluPerspective builds it)
// of a camera at the origin looking along -z, taken from the rows of the
// matrix: left, right, top, bottom, near, far, normals pointing inside.
Frustum cameraFrustum(float fovDegrees, float aspect, float zNear, float zFar)
{
    // f is the cotangent of half the field of view; for 90 degrees f = 1.
    const float f = 1.0f / std::tan(fovDegrees * 3.1415927f / 360.0f);
    Math::Matrix4 p;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    p.at(2, 2) = (zFar + zNear) / (zNear - zFar);
    p.at(2, 3) = 2 * zFar * zNear / (zNear - zFar);
    p.at(3, 2) = -1;
    // Adds or subtracts matrix row `row` to row 3; row 0 with sign 1, for example, gives the plane
    // w + x = 0, the left side.
    const auto plane = [&](int row, float sign) {
        return Math::Plane{p.at(3, 0) + sign * p.at(row, 0), p.at(3, 1) + sign * p.at(row, 1),
                           p.at(3, 2) + sign * p.at(row, 2), p.at(3, 3) + sign * p.at(row, 3)};
    };
    Frustum frustum;
    frustum.setPlane(0, plane(0, 1));
    frustum.setPlane(1, plane(0, -1));
    frustum.setPlane(2, plane(1, -1));
    frustum.setPlane(3, plane(1, 1));
    frustum.setPlane(4, plane(2, 1));
    frustum.setPlane(5, plane(2, -1));
    // Normalizing makes plane distances world units, so they can be compared with a radius.
    frustum.normalize();
    return frustum;
}

TEST(FrustumTest, SpheresAgainstACameraVolume)
{
    // 90 degrees and aspect 1 put the side planes at 45 degrees, with near 1 and far 10.
    const Frustum frustum = cameraFrustum(90, 1, 1, 10);
    const struct {
        Math::Vector3 centre;
        float radius;
        bool visible;
    } cases[] = {
        {{0, 0, -5}, 1, true},
        {{0, 0, 50}, 1, false},
        {{100, 0, -5}, 1, false},
        {{0, 0, -10.5f}, 1, true},
        {{0, 0, -11.5f}, 1, false},
        {{0, 0, -0.5f}, 1, true},
        {{0, 0, 0.5f}, 1, false},
        {{0, 5.5f, -5}, 1, true},
        {{0, -7, -5}, 1, false},
        {{-100, 0, -5}, 200, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frustum.intersectsSphere(c.centre, c.radius), c.visible)
            << c.centre.x << ", " << c.centre.y << ", " << c.centre.z;
        EXPECT_EQ(BoundingSphere(c.centre, c.radius).isVisible(frustum), c.visible);
    }
}

TEST(FrustumTest, TouchingZeroAndDefaults)
{
    Frustum zero;
    // A default frustum's planes evaluate to 0 at every point, so even a distant point of radius 0
    // counts as inside.
    EXPECT_TRUE(zero.intersectsSphere({1e6f, -3, 2}, 0));
    zero.normalize();
    for (int i = 0; i < 6; ++i) {
        const Math::Plane& p = zero.getPlane(i);
        // The sum is 0 only if normalizing the zero-length planes produced no NaN.
        EXPECT_EQ(p.a + p.b + p.c + p.d, 0.0f);
    }

    Frustum one;
    // Only plane 0 (x >= 0) is set; the other five stay zero and reject nothing.
    one.setPlane(0, {1, 0, 0, 0});
    // Distance -2 equals minus the radius, and exact touching counts as intersecting.
    EXPECT_TRUE(one.intersectsSphere({-2, 0, 0}, 2)) << "touching from outside";
    EXPECT_FALSE(one.intersectsSphere({-2.001f, 0, 0}, 2));
    EXPECT_THROW(one.setPlane(6, {}), std::out_of_range);

    BoundingSphere sphere;
    // A default sphere has radius 1 and is centred at the origin.
    EXPECT_EQ(sphere.getRadius(), 1.0f);
    EXPECT_EQ(sphere.getCenter().x, 0.0f);
    sphere.set({1, 2, 3}, 4);
    EXPECT_EQ(sphere.getCenter().z, 3.0f);
    EXPECT_EQ(sphere.getRadius(), 4.0f);
}

} // namespace
