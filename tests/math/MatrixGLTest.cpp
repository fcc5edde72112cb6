// The matrix conventions checked against the GL driver's own matrices: a
// Math::Matrix4 applies to points as the matrix GL builds for the calls
// named in each case, and handing GL the transpose loads exactly that matrix.
#include "math/Matrix4.h"
#include "support/GLContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using Math::Matrix4;

namespace {

constexpr float kDegrees = 57.29578f;

// The model-view matrix after the calls, as (row, column) of the matrix GL
// applies to points.
Matrix4 glMatrix(const std::function<void()>& calls)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    calls();
    float columnMajor[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, columnMajor);
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.at(r, c) = columnMajor[4 * c + r];
    return m;
}

void expectNear(const Matrix4& ours, const Matrix4& gl, const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(ours.m[i], gl.m[i], 1e-5f) << what << ", element " << i;
}

class MatrixGLTest : public ::testing::Test {
protected:
    TestSupport::GLContext context;
};

TEST_F(MatrixGLTest, BuildersMatchTheDriver)
{
    const float a = 0.7f, b = -1.3f, c = 2.2f;
    const struct {
        const char* what;
        Matrix4 ours;
        std::function<void()> calls;
    } cases[] = {
        {"translation", Matrix4::translation(1, -2, 3, 1), [] { glTranslatef(1, -2, 3); }},
        {"translationFrom", Matrix4::translationFrom({4, 5, -6}), [] { glTranslatef(4, 5, -6); }},
        {"scaling", Matrix4::scaling({2, -0.5f, 3}), [] { glScalef(2, -0.5f, 3); }},
        // the elementary rotations turn the other way from glRotatef
        {"rotationX", Matrix4::rotationX(a), [=] { glRotatef(-a * kDegrees, 1, 0, 0); }},
        {"rotationY", Matrix4::rotationY(a), [=] { glRotatef(-a * kDegrees, 0, 1, 0); }},
        {"rotationZ", Matrix4::rotationZ(a), [=] { glRotatef(-a * kDegrees, 0, 0, 1); }},
        {"rotationXYZ", Matrix4::rotationXYZ(a, b, c),
         [=] {
             glRotatef(-a * kDegrees, 1, 0, 0);
             glRotatef(-b * kDegrees, 0, 1, 0);
             glRotatef(-c * kDegrees, 0, 0, 1);
         }},
        {"rotationYXZ", Matrix4::rotationYXZ(a, b, c),
         [=] {
             glRotatef(-a * kDegrees, 0, 1, 0);
             glRotatef(-b * kDegrees, 1, 0, 0);
             glRotatef(-c * kDegrees, 0, 0, 1);
         }},
        // the axis rotation is the right-handed one, as glRotatef's
        {"rotationAxis", Matrix4::rotationAxis({0.6f, 0.0f, 0.8f}, a), [=] { glRotatef(a * kDegrees, 0.6f, 0, 0.8f); }},
        {"multiply",
         Matrix4::translation(1, 2, 3, 1).multiply(Matrix4::rotationY(b)).multiply(Matrix4::scaling({2, 2, 2})),
         [=] {
             glTranslatef(1, 2, 3);
             glRotatef(-b * kDegrees, 0, 1, 0);
             glScalef(2, 2, 2);
         }},
    };
    for (const auto& c : cases)
        expectNear(c.ours, glMatrix(c.calls), c.what);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MatrixGLTest, TransposeIsWhatGLLoads)
{
    const Matrix4 m = Matrix4::rotationYXZ(0.3f, 0.2f, 0.1f).multiply(Matrix4::translation(7, 8, 9, 1));
    const Matrix4 loaded = glMatrix([&] { glLoadMatrixf(m.transpose().m); });
    expectNear(m, loaded, "loaded");
    // and GL transforms a point as transformPoint does
    const Math::Vector3 p = Matrix4::transformPoint(m, {1, 2, 3});
    const Matrix4 applied = glMatrix([&] {
        glLoadMatrixf(m.transpose().m);
        glTranslatef(1, 2, 3);
    });
    EXPECT_NEAR(applied.at(0, 3), p.x, 1e-4f);
    EXPECT_NEAR(applied.at(1, 3), p.y, 1e-4f);
    EXPECT_NEAR(applied.at(2, 3), p.z, 1e-4f);
}

} // namespace
