// The renderer's camera, culling volume and lights against the GL driver:
// the matrices are what GLU and glRotatef build, the volume is the one GL
// draws, and the lights hold what GL was told under the model-view.
#include "SceneRecords.h"
#include "SceneWindow.h"
#include "core/Stream.h"
#include "scene/Camera.h"
#include "scene/Group.h"
#include "scene/Light.h"
#include "support/KeepDriverLoaded.h"
#include "support/RendererHarness.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Degrees per radian: rotations are held in radians and multiplied by this for glRotatef, and a
// degree count divided by it gives radians, e.g. 30 / 57.29578 ≈ 0.5236.
constexpr float kDegrees = 57.29578f;

using ViewWindow = SceneTest::SceneWindow;

// Returns GL's 16 floats in column-major order, element [column * 4 + row], so elements 12 to 14
// hold the translation.
std::vector<float> glMatrix(GLenum which)
{
    std::vector<float> m(16);
    glGetFloatv(which, m.data());
    return m;
}

// The tolerance grows with the expected entry: 1e-4 for entries up to 1 in size, 0.0256 for an
// expected -256.
void expectMatrix(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what)
{
    for (size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f * std::max(1.0f, std::abs(expected[i]))) << what << " [" << i << "]";
}

// The view matrix as glRotatef and glTranslatef build it: the camera's
// turns undone (heading, pitch, bank), then its position.
std::vector<float> driverView(const SG::Node& camera)
{
    // Heading turns about y, pitch about x and bank about z, applied in that order; the
    // translation comes last, so it acts first on a point and brings the camera's world position
    // to the origin.
    const Math::Vector3& r = camera.getWorldRotation();
    const Math::Vector3& p = camera.getWorldPosition();
    glMatrixMode(GL_MODELVIEW);
    // The reference is built between a push and a pop, so the model-view the window loaded is back
    // in place for the test's own reads.
    glPushMatrix();
    glLoadIdentity();
    glRotatef(r.x * kDegrees, 0, 1, 0);
    glRotatef(r.y * kDegrees, 1, 0, 0);
    glRotatef(r.z * kDegrees, 0, 0, 1);
    glTranslatef(-p.x, -p.y, -p.z);
    std::vector<float> m = glMatrix(GL_MODELVIEW_MATRIX);
    glPopMatrix();
    return m;
}

// Runs the given GL calls on an identity projection and reads the result. It leaves GL in
// model-view mode, the mode driverView also sets, so no later matrix call lands on the projection
// stack.
std::vector<float> driverProjection(const std::function<void()>& build)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    build();
    std::vector<float> m = glMatrix(GL_PROJECTION_MATRIX);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return m;
}

// One camera setup: its local position and rotation in radians, the rotation of the group it hangs
// under, the field of view in degrees, and the viewport size handed to the window.
struct Pose {
    Math::Vector3 position;
    Math::Vector3 rotation;
    Math::Vector3 parentRotation;
    float fieldOfView;
    int width, height;
};

TEST(RendererViewGLTest, CameraMatricesAndVolumeAgreeWithTheDriver)
{
    ViewWindow window;
    // A quarter turn in radians, the 90-degree heading of the second pose.
    const float q = 3.14159265f / 2.0f;
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 45, 64, 64},
        {{1, 2, 3}, {q, 0, 0}, {0, 0, 0}, 60, 640, 480},   // heading 90 degrees
        {{-4, 1, 2}, {0.4f, 0, 0}, {0, 0, 0}, 90, 200, 100},
        {{0, 3, -1}, {0, 0.7f, 0}, {0, 0, 0}, 30, 100, 200}, // pitch
        {{2, 0, 5}, {0, 0, -0.9f}, {0, 0, 0}, 75, 320, 240}, // bank
        {{1, -2, 3}, {0.5f, -0.3f, 0.2f}, {0, 0, 0}, 50, 800, 600},
        {{3, 1, -2}, {-1.1f, 0.6f, 0}, {0.8f, 0, 0.3f}, 45, 1024, 768}, // under a turned parent
        {{0, 0, 4}, {0.2f, 0, 0}, {0, -0.5f, 1.2f}, 120, 300, 300},
        {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 45, 0, 0}, // no viewport yet: aspect 1
    };
    for (const Pose& pose : poses) {
        const std::string what = "pose at (" + std::to_string(pose.position.x) + ", " +
                                 std::to_string(pose.position.y) + ", " + std::to_string(pose.position.z) + ")";
        // A fresh group per pose, so the camera's world rotation combines the parent's and its
        // own; updateAll on the parent at time 0 sets the world values before the window reads
        // them.
        Core::Ref<SG::Node> parent(new SG::Group);
        Core::Ref<SG::PerspectiveCamera> camera(new SG::PerspectiveCamera);
        parent->setRotation(pose.parentRotation);
        camera->setPosition(pose.position);
        camera->setRotation(pose.rotation);
        camera->setFieldOfView(pose.fieldOfView);
        parent->addChild(camera);
        parent->updateAll(0.0f);
        // The viewport is set before setCamera because the expected aspect comes from this size.
        window.setViewportSize(pose.width, pose.height);

        window.setCamera(camera.get());
        const std::vector<float> modelView = glMatrix(GL_MODELVIEW_MATRIX);
        // The quotient is taken in float, then widened, so 640 / 480 gives the float 1.3333334. A
        // zero height, as in the last pose, expects aspect 1.
        const double aspect = pose.height > 0 ? double(float(pose.width) / float(pose.height)) : 1.0;
        // The perspective projection is expected to use a near plane at 1 and a far plane at 256.
        expectMatrix(glMatrix(GL_PROJECTION_MATRIX),
                     driverProjection([&] { gluPerspective(pose.fieldOfView, aspect, 1.0, 256.0); }), what);
        expectMatrix(modelView, driverView(*camera), what);
        // The basis vectors must equal model-view entries exactly, one row each: m[4] is row 0 of
        // column 1, so right.y; m[9] is row 1 of column 2, so up.z; m[2] is row 2 of column 0, so
        // back.x.
        EXPECT_EQ(window.getCameraRight().y, modelView[4]) << what;
        EXPECT_EQ(window.getCameraUp().z, modelView[9]) << what;
        EXPECT_EQ(window.getCameraBack().x, modelView[2]) << what;

        // The reference volume is built at this point, after setCamera has loaded both matrices,
        // and is compared plane by plane with the window's volume.
        Vis::Frustum fromDriver;
        Rend::Renderer::buildFrustumFromMatrices(fromDriver);
        for (int i = 0; i < 6; ++i) {
            const Math::Plane& a = window.getFrustum().getPlane(i);
            const Math::Plane& b = fromDriver.getPlane(i);
            // Plane normals are compared at 1e-5. The distance d is compared relative to its size,
            // so a plane at d = 256 allows 0.00256.
            const float tolerance = 1e-5f * std::max(1.0f, std::abs(b.d));
            EXPECT_NEAR(a.a, b.a, 1e-5f) << what << " plane " << i;
            EXPECT_NEAR(a.b, b.b, 1e-5f) << what << " plane " << i;
            EXPECT_NEAR(a.c, b.c, 1e-5f) << what << " plane " << i;
            EXPECT_NEAR(a.d, b.d, tolerance) << what << " plane " << i;
        }
    }

    // Orthographic: glOrtho over the width and height, depth both ways.
    Core::Ref<SG::OrthographicCamera> ortho(new SG::OrthographicCamera);
    ortho->setRotation({0.3f, 0.2f, 0});
    ortho->setPosition({1, 2, 3});
    ortho->updateAll(0.0f);
    window.setCamera(ortho.get());
    // Expected box: ±128 across and up, ±256 in depth.
    expectMatrix(glMatrix(GL_PROJECTION_MATRIX), driverProjection([] { glOrtho(-128, 128, -128, 128, -256, 256); }),
                 "orthographic");
    expectMatrix(glMatrix(GL_MODELVIEW_MATRIX), driverView(*ortho), "orthographic");

    // Null: identity both, and the camera is forgotten.
    window.setCamera(nullptr);
    // The identity in column-major order.
    const std::vector<float> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectMatrix(glMatrix(GL_PROJECTION_MATRIX), identity, "null");
    expectMatrix(glMatrix(GL_MODELVIEW_MATRIX), identity, "null");
    EXPECT_EQ(window.getCamera(), nullptr);
}

// GL refuses a box without extent: such a camera keeps the identity
// projection, as before, and raises no GL error.
TEST(RendererViewGLTest, OrthographicBoxesWithoutExtentLeaveTheIdentity)
{
    ViewWindow window;
    // Each case gives the box extents the record holds and the GL calls that build its expected
    // projection. An empty call list expects the identity. The 4 x 3 x 100 box gives ±2, ±1.5 and
    // ±100, so width and height are halved and depth is used both ways; a height of -0.0 counts as
    // no extent.
    const struct {
        float width, height, depth;
        std::function<void()> projection;
    } cases[] = {
        {4, 3, 100, [] { glOrtho(-2, 2, -1.5, 1.5, -100, 100); }},
        {0, 3, 100, [] {}},
        {4, -0.0f, 100, [] {}},
        {4, 3, 0, [] {}},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height) + " x " +
                                 std::to_string(c.depth);
        // The camera is encoded as a record with a default node block and the three floats as its
        // own fields. The stream starts with the class name, which is read off first, so
        // camera->read begins at the node block.
        std::istringstream in(SceneRecords::node("OrthographicCamera", {},
            TestSupport::ByteWriter().f32(c.width).f32(c.height).f32(c.depth).data()));
        Core::readString(in); // the class name
        Core::Ref<SG::OrthographicCamera> camera(new SG::OrthographicCamera);
        camera->read(in);
        camera->updateAll(0.0f);
        // glGetError returns one flag per call, so the loop drains all of them; the check after
        // setCamera then sees only errors raised by setCamera.
        while (glGetError() != GL_NO_ERROR) {
        }
        window.setCamera(camera.get());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << what;
        expectMatrix(glMatrix(GL_PROJECTION_MATRIX), driverProjection(c.projection), what);
    }
}

TEST(RendererViewGLTest, ViewportChangesReapplyTheHeldCamera)
{
    ViewWindow window;
    Core::Ref<SG::PerspectiveCamera> camera(new SG::PerspectiveCamera);
    camera->updateAll(0.0f);
    window.setViewportSize(64, 64);
    window.setCamera(camera.get());
    // Expected aspect after the reset is 128 / 32 = 4, so the held camera's projection must follow
    // the latest viewport size rather than the 64 x 64 it was set under.
    window.setViewport(128, 32);
    window.resetViewport();
    expectMatrix(glMatrix(GL_PROJECTION_MATRIX), driverProjection([] { gluPerspective(45, 4.0, 1, 256); }),
                 "after the viewport reset");
}

// Slot order, the lighting switch, and lights beyond the driver's slots.
TEST(RendererViewGLTest, LightSlots)
{
    ViewWindow window;
    GLint available = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &available);
    std::vector<Core::Ref<SG::Light>> lights;
    // One light more than GL_MAX_LIGHTS, so the last cannot get a slot.
    for (GLint i = 0; i <= available; ++i)
        lights.emplace_back(new SG::PointLight);
    Core::Ref<SG::Light> projective(new SG::ProjectiveLight);

    window.enableLight(lights[0].get());
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    glDisable(GL_LIGHTING); // only the first light switches lighting on
    window.enableLight(lights[1].get());
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    // Disabling frees slot 0, and the next light enabled takes the lowest free slot. Mask bit i
    // stands for slot i, so slots 0 and 1 held give 3.
    window.disableLight(lights[0].get());
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    window.enableLight(lights[2].get());
    EXPECT_EQ(window.getLight(0), lights[2].get());
    EXPECT_EQ(window.getLightMask(), 3u);

    window.resetLights();
    EXPECT_EQ(window.getLightMask(), 0u);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    for (GLint i = 0; i < available; ++i)
        EXPECT_FALSE(glIsEnabled(GLenum(GL_LIGHT0 + i))) << i;

    // A projective light holds a slot, its GL light stays off.
    window.enableLight(projective.get());
    EXPECT_EQ(window.getLight(0), projective.get());
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    window.resetLights();

    // One more light than slots: the last stays dark.
    for (const auto& light : lights)
        window.enableLight(light.get());
    // Slots fill in enable order until they run out.
    for (GLint i = 0; i < available; ++i)
        EXPECT_EQ(window.getLight(i), lights[size_t(i)].get());
    // Disabling the light that never got a slot leaves lighting on while other slots are still
    // held.
    window.disableLight(lights.back().get());
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    // A light holding no slot still switches lighting off when none is in use.
    window.resetStates();
    glEnable(GL_LIGHTING);
    window.disableLight(lights[0].get());
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

// Multiplies the column-major matrix by (v, w) and keeps x, y and z. A w of 1 applies the
// translation, for points; a w of 0 drops it, for directions.
Math::Vector3 times(const std::vector<float>& m, const Math::Vector3& v, float w)
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * w, m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * w};
}

void expectLightVector(GLenum light, GLenum name, const Math::Vector3& v, float w, const std::string& what)
{
    // Prefilled with 9, so a query that writes nothing fails. The fourth value is checked only for
    // GL_POSITION, since GL_SPOT_DIRECTION yields three.
    float got[4] = {9, 9, 9, 9};
    glGetLightfv(light, name, got);
    EXPECT_NEAR(got[0], v.x, 1e-4f) << what;
    EXPECT_NEAR(got[1], v.y, 1e-4f) << what;
    EXPECT_NEAR(got[2], v.z, 1e-4f) << what;
    if (name == GL_POSITION) {
        EXPECT_EQ(got[3], w) << what;
    }
}

TEST(RendererViewGLTest, LightParametersUnderTheModelView)
{
    ViewWindow window;
    Core::Ref<SG::PerspectiveCamera> camera(new SG::PerspectiveCamera);
    camera->setPosition({1, 2, 3});
    camera->setRotation({0.4f, -0.2f, 0.1f});
    camera->updateAll(0.0f);
    window.setCamera(camera.get());
    // GL keeps light positions and directions in eye coordinates, transformed by the model-view in
    // place when they are set. Each expected vector is therefore this view times the world value.
    const std::vector<float> view = glMatrix(GL_MODELVIEW_MATRIX);

    Core::Ref<SG::SpotLight> spot(new SG::SpotLight);
    spot->setAttenuation(0.5f, 0.25f, 0.125f);
    Core::Ref<SG::DirectionalLight> directional(new SG::DirectionalLight);
    Core::Ref<SG::PointLight> point(new SG::PointLight);
    // All three lights get the same pose, so they share a world position and axis.
    for (SG::Node* node : {static_cast<SG::Node*>(spot.get()), static_cast<SG::Node*>(directional.get()),
                           static_cast<SG::Node*>(point.get())}) {
        node->setPosition({-2, 4, 1});
        node->setRotation({1.0f, 0.5f, 0});
        node->updateAll(0.0f);
    }
    // Enable order gives the spot slot 0, the directional slot 1 and the point slot 2.
    window.enableLight(spot.get());
    window.enableLight(directional.get());
    window.enableLight(point.get());

    Math::Vector3 axis;
    spot->getWorldAxisZ(axis);
    expectLightVector(GL_LIGHT0, GL_POSITION, times(view, spot->getWorldPosition(), 1), 1, "spot position");
    expectLightVector(GL_LIGHT0, GL_SPOT_DIRECTION, times(view, axis, 0), 0, "spot direction");
    // The spot's axis stands in for the directional light's, because both have the same rotation;
    // w is 0 for a light at infinity.
    expectLightVector(GL_LIGHT1, GL_POSITION, times(view, axis, 0), 0, "directional");
    expectLightVector(GL_LIGHT2, GL_POSITION, times(view, point->getWorldPosition(), 1), 1, "point position");
    float value = 0;
    glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &value);
    EXPECT_EQ(value, spot->getCutoff());
    glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, &value);
    EXPECT_EQ(value, spot->getExponent());
    // The spot holds the attenuation it was given. The point light holds GL's defaults, constant 1
    // and linear 0.
    const struct {
        GLenum light, name;
        float expected;
    } factors[] = {{GL_LIGHT0, GL_CONSTANT_ATTENUATION, 0.5f}, {GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.25f},
                   {GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.125f}, {GL_LIGHT2, GL_CONSTANT_ATTENUATION, 1.0f},
                   {GL_LIGHT2, GL_LINEAR_ATTENUATION, 0.0f}};
    for (const auto& f : factors) {
        glGetLightfv(f.light, f.name, &value);
        EXPECT_EQ(value, f.expected) << f.light << " " << f.name;
    }
    float diffuse[4];
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    EXPECT_EQ(diffuse[0], directional->getDiffuse()[0]);
    window.setCamera(nullptr);
    window.resetLights();
}

TEST(RendererViewGLTest, LightValuesThatGLRefusesAreLeftOut)
{
    ViewWindow window;
    glGetError();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values GL accepts are passed on. Refused values leave the slot at GL's defaults, which the
    // table holds as 180, 0 and 1. A cutoff must be 0 to 90 or exactly 180, an exponent 0 to 128,
    // and attenuation not negative; NaN fails every range.
    const struct {
        float cutoff, exponent, attenuation;
        float heldCutoff, heldExponent, heldAttenuation;
    } cases[] = {
        {45.0f, 10.0f, 0.5f, 45.0f, 10.0f, 0.5f},
        {180.0f, 0.0f, 0.0f, 180.0f, 0.0f, 0.0f},
        {91.0f, 129.0f, -1.0f, 180.0f, 0.0f, 1.0f},
        {-1.0f, -1.0f, -1e30f, 180.0f, 0.0f, 1.0f},
        {nan, nan, nan, 180.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cutoff) + " " + std::to_string(c.exponent) + " " +
                     std::to_string(c.attenuation));
        // GL's defaults first: a fresh slot holds them.
        glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180.0f);
        glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 0.0f);
        glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
        Core::Ref<SG::SpotLight> spot(new SG::SpotLight);
        spot->setCone(c.cutoff, c.exponent);
        spot->setAttenuation(c.attenuation, c.attenuation, c.attenuation);
        window.enableLight(spot.get());
        // No error means refused values never reach GL.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        float value = 0;
        glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &value);
        EXPECT_EQ(value, c.heldCutoff);
        glGetLightfv(GL_LIGHT0, GL_SPOT_EXPONENT, &value);
        EXPECT_EQ(value, c.heldExponent);
        glGetLightfv(GL_LIGHT0, GL_CONSTANT_ATTENUATION, &value);
        EXPECT_EQ(value, c.heldAttenuation);
        window.resetLights();
    }
}

// A quad facing +z under one directional light turned by a heading: GL's
// global ambient times the material's plus its diffuse times the cosine.
TEST(RendererViewGLTest, DirectionalLightShadesByTheCosine)
{
    ViewWindow window;
    window.setViewportSize(64, 64);
    // With no camera both matrices are the identity, so the quad from -1 to 1 fills the 64 x 64
    // viewport, and the light's world axis is also its eye-space direction.
    glViewport(0, 0, 64, 64);
    window.setCamera(nullptr);
    for (const float degrees : {0.0f, 30.0f, 60.0f, 85.0f, 120.0f}) {
        Core::Ref<SG::DirectionalLight> light(new SG::DirectionalLight);
        light->setRotation({degrees / kDegrees, 0, 0});
        light->updateAll(0.0f);
        Math::Vector3 axis;
        light->getWorldAxisZ(axis);
        axis.normalize();
        // GL's default global ambient and material ambient are each 0.2, and the default material
        // diffuse is 0.8. If axis.z is 0.5 and diffuse red is 1, the shade is 0.04 + 0.4 = 0.44. A
        // light facing away, such as the 120-degree one, clamps to 0 and leaves 0.04.
        const float shade = 0.2f * 0.2f + std::max(axis.z, 0.0f) * 0.8f * light->getDiffuse()[0];

        glClear(GL_COLOR_BUFFER_BIT);
        window.enableLight(light.get());
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glVertex2f(-1, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(-1, 1);
        glEnd();
        // Reset after each draw, so every iteration's light takes slot 0 alone.
        window.resetLights();
        unsigned char pixel[4];
        // Reads the centre pixel and allows two 8-bit steps of rounding.
        glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_NEAR(pixel[0] / 255.0f, shade, 2.0f / 255.0f) << degrees << " degrees";
    }
}

} // namespace
