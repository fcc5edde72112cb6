// Cameras and lights: defaults, records, and the view volume's corners.
#include "SceneFixture.h"
#include "SceneRecords.h"
#include "scene/Camera.h"
#include "scene/Light.h"
#include "support/RendererHarness.h"

#include <cmath>

using namespace SceneRecords;

namespace {

// Adds nothing to SceneTest::SceneFixture; it only gives these tests their own suite name over the
// fixture's set-up.
class CameraLightTest : public SceneTest::SceneFixture {};

// Compares all four components with exact equality and no tolerance, so each expected value must
// be the very float the code stores; a failure names the colour and the component index.
void expectColor(const Rend::Color4& c, const Color& expected, const std::string& what)
{
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(c[i], expected[i]) << what << " component " << i;
}

TEST_F(CameraLightTest, Defaults)
{
    // Radius is the local bounds' radius and late is compared with isDrawnLate; in this table only
    // the point light is drawn late, and only the projective light has a radius other than 10240.
    const struct {
        const char* what;
        Core::Ref<SG::Light> light;
        float radius;
        uint8_t late;
    } lights[] = {
        {"directional", Core::Ref<SG::Light>(new SG::DirectionalLight), 10240.0f, 0},
        {"spot", Core::Ref<SG::Light>(new SG::SpotLight), 10240.0f, 0},
        {"point", Core::Ref<SG::Light>(new SG::PointLight), 10240.0f, 1},
        {"projective", Core::Ref<SG::Light>(new SG::ProjectiveLight), 1.0f, 0},
    };
    for (const auto& l : lights) {
        expectColor(l.light->getAmbient(), {0, 0, 0, 1}, l.what);
        expectColor(l.light->getDiffuse(), {0.8f, 0.8f, 0.8f, 1}, l.what);
        expectColor(l.light->getSpecular(), {1, 1, 1, 1}, l.what);
        EXPECT_EQ(l.light->getLocalBounds().getRadius(), l.radius) << l.what;
        EXPECT_EQ(l.light->isCollectable(), 1) << l.what;
        EXPECT_EQ(l.light->isDrawnLate(), l.late) << l.what;
    }
    // Per-type defaults the shared table cannot hold, read from plain stack objects rather than
    // through Core::Ref.
    SG::SpotLight spot;
    EXPECT_EQ(spot.getCutoff(), 90.0f);
    EXPECT_EQ(spot.getExponent(), 1.0f);
    EXPECT_EQ(spot.getAttenuation().constant, 1.0f);
    EXPECT_EQ(spot.getAttenuation().linear, 0.0f);
    EXPECT_EQ(spot.getAttenuation().quadratic, 0.0f);
    SG::PointLight point;
    EXPECT_EQ(point.getAttenuation().constant, 1.0f);
    EXPECT_FALSE(point.getShader());
    SG::ProjectiveLight projective;
    EXPECT_EQ(projective.getFirstParameter(), 256.0f);
    EXPECT_EQ(projective.getSecondParameter(), 45.0f);

    // Cameras report isCollectable as 0, unlike every light above.
    SG::PerspectiveCamera perspective;
    EXPECT_EQ(perspective.getNear(), 1.0f);
    EXPECT_EQ(perspective.getFar(), 256.0f);
    EXPECT_EQ(perspective.getFieldOfView(), 45.0f);
    EXPECT_EQ(perspective.isCollectable(), 0);
    SG::OrthographicCamera ortho;
    EXPECT_EQ(ortho.getWidth(), 256.0f);
    EXPECT_EQ(ortho.isCollectable(), 0);
}

// In these cases a positive linear factor gives a radius ten times it (0.5 gives 5, 3 gives 30),
// while zero or negative keeps the default 10240; constant and quadratic are stored as given.
TEST_F(CameraLightTest, SpotAttenuationSetsTheReach)
{
    const struct {
        float linear;
        float radius;
    } cases[] = {{0.5f, 5.0f}, {3.0f, 30.0f}, {0.0f, 10240.0f}, {-1.0f, 10240.0f}};
    for (const auto& c : cases) {
        SG::SpotLight spot;
        spot.setAttenuation(2.0f, c.linear, 0.25f);
        EXPECT_EQ(spot.getLocalBounds().getRadius(), c.radius) << c.linear;
        EXPECT_EQ(spot.getAttenuation().constant, 2.0f);
        EXPECT_EQ(spot.getAttenuation().quadratic, 0.25f);
    }
}

// Every camera and light record read, its fields checked, written back.
TEST_F(CameraLightTest, RecordsRoundTripByteForByte)
{
    // Registers a shader named "sprite" so the point light record below can resolve its name; the
    // later record spelled "Sprite" finds nothing.
    Rend::ShaderLibrary::instance().add(Core::Ref<Rend::Shader>(new Rend::Shader("sprite")));
    const NodeBlock block{.name = "n", .position = {1, 2, 3}};
    const std::string lightColors = colors({0.1f, 0.2f, 0.3f, 1}, {0.4f, 0.5f, 0.6f, 1}, {0.7f, 0.8f, 0.9f, 0.5f});

    // The perspective payload is near, far and field of view, in that order, as the getters below
    // confirm.
    const std::string perspective = node("PerspectiveCamera", block, ByteWriter().f32(0.5f).f32(900).f32(200).data());
    auto cam = readObject<SG::PerspectiveCamera>(perspective);
    EXPECT_EQ(cam->getNear(), 0.5f);
    EXPECT_EQ(cam->getFar(), 900.0f);
    EXPECT_EQ(cam->getFieldOfView(), 200.0f); // reading does not clamp
    // bytesOf writes the object back out; equality with the input shows that writing keeps every
    // field in the order read.
    EXPECT_EQ(bytesOf(cam), perspective);

    // The orthographic payload is width, height and depth.
    const std::string orthographic = node("OrthographicCamera", block, ByteWriter().f32(4).f32(3).f32(100).data());
    auto ortho = readObject<SG::OrthographicCamera>(orthographic);
    EXPECT_EQ(ortho->getWidth(), 4.0f);
    EXPECT_EQ(ortho->getHeight(), 3.0f);
    EXPECT_EQ(ortho->getDepth(), 100.0f);
    EXPECT_EQ(bytesOf(ortho), orthographic);

    const std::string directional = node("DirectionalLight", block, lightColors);
    auto sun = readObject<SG::DirectionalLight>(directional);
    expectColor(sun->getAmbient(), {0.1f, 0.2f, 0.3f, 1}, "ambient");
    expectColor(sun->getDiffuse(), {0.4f, 0.5f, 0.6f, 1}, "diffuse");
    expectColor(sun->getSpecular(), {0.7f, 0.8f, 0.9f, 0.5f}, "specular");
    EXPECT_EQ(bytesOf(sun), directional);

    // Read as stored: a linear factor of 2 leaves the bounds at 10240.
    const std::string spotBytes = node("SpotLight", block, lightColors + ByteWriter().f32(30).f32(8).f32(1).f32(2).f32(3).data());
    // The payload after the colours is cutoff 30, exponent 8, then constant 1, linear 2 and
    // quadratic 3.
    auto spot = readObject<SG::SpotLight>(spotBytes);
    EXPECT_EQ(spot->getCutoff(), 30.0f);
    EXPECT_EQ(spot->getExponent(), 8.0f);
    EXPECT_EQ(spot->getAttenuation().linear, 2.0f);
    EXPECT_EQ(spot->getLocalBounds().getRadius(), 10240.0f);
    EXPECT_EQ(bytesOf(spot), spotBytes);

    // The point light payload is three attenuation floats followed by the shader name as a string.
    const std::string pointBytes = node("PointLight", block, lightColors + ByteWriter().f32(1).f32(0.5f).f32(0.25f).str("sprite").data());
    auto point = readObject<SG::PointLight>(pointBytes);
    EXPECT_EQ(point->getAttenuation().quadratic, 0.25f);
    ASSERT_TRUE(point->getShader());
    EXPECT_EQ(point->getShader()->getName(), "sprite");
    EXPECT_EQ(bytesOf(point), pointBytes);

    // An unknown sprite name reads as no state set and writes back empty.
    auto lost = readObject<SG::PointLight>(node("PointLight", block, lightColors + ByteWriter().f32(1).f32(0).f32(0).str("Sprite").data()));
    EXPECT_FALSE(lost->getShader());
    // The write-back has an empty string where the unresolved name stood.
    EXPECT_EQ(bytesOf(lost), node("PointLight", block, lightColors + ByteWriter().f32(1).f32(0).f32(0).str("").data()));

    // A negative first parameter and a tiny second one read back unchanged.
    const std::string projectiveBytes = node("ProjectiveLight", block, lightColors + ByteWriter().f32(-7.5f).f32(1e-3f).data());
    auto projective = readObject<SG::ProjectiveLight>(projectiveBytes);
    EXPECT_EQ(projective->getFirstParameter(), -7.5f);
    EXPECT_EQ(projective->getSecondParameter(), 1e-3f);
    EXPECT_EQ(bytesOf(projective), projectiveBytes);
}

TEST_F(CameraLightTest, RecordsCutShortFail)
{
    const NodeBlock block{.name = "n"};
    const std::string records[] = {
        node("PerspectiveCamera", block, ByteWriter().f32(1).f32(2).f32(3).data()),
        node("SpotLight", block, colors({}, {}, {}) + ByteWriter().f32(30).f32(8).f32(1).f32(2).f32(3).data()),
        node("PointLight", block, colors({}, {}, {}) + ByteWriter().f32(1).f32(0).f32(0).str("s").data()),
    };
    // Dropping the last two bytes cuts into the final float or string, so each read runs out
    // early; reading through SG::Node still picks the type from the record.
    for (const auto& r : records)
        EXPECT_EQ(readError<SG::Node>(r.substr(0, r.size() - 2)), "unexpected end of stream");
}

// A renderer whose viewport the test sets, without a window.
class ViewportRenderer : public TestSupport::RecordingApplication {
public:
    // Sets the inherited viewport fields directly, skipping setViewport and resetViewport, so no
    // window or GL context is needed.
    void setViewportSize(int width, int height)
    {
        viewportWidth = width;
        viewportHeight = height;
    }
};

TEST_F(CameraLightTest, CornersOfTheViewVolume)
{
    // The corners below change with the size set on this renderer, so it must exist before
    // computeCorners is called.
    ViewportRenderer renderer;
    SG::PerspectiveCamera camera;
    camera.setFieldOfView(90.0f);
    camera.setPosition({1, 2, 3});
    // After this update the corners come out offset by the camera position (1, 2, 3).
    camera.updateAll(0.0f);
    std::array<Math::Vector3, 8> c;

    // 0 x 0: aspect 1, both half-angles 45 degrees (tangent 1).
    renderer.setViewportSize(0, 0);
    camera.computeCorners(c);
    // Corners 0 to 3 lie on the near plane at distance 1, offset by ±1 because tan 45° is 1;
    // corners 4 and 7 lie on the default far plane at 256. Index 0 is (+x, -y), 1 is (-x, -y), 2
    // is (+x, +y) and 3 is (-x, +y).
    const struct {
        int i;
        Math::Vector3 expected;
    } square[] = {{0, {1 + 1, 2 - 1, 3 + 1}}, {1, {1 - 1, 2 - 1, 3 + 1}}, {2, {1 + 1, 2 + 1, 3 + 1}},
        {3, {1 - 1, 2 + 1, 3 + 1}}, {4, {1 + 256, 2 - 256, 3 + 256}}, {7, {1 - 256, 2 + 256, 3 + 256}}};
    for (const auto& s : square) {
        EXPECT_NEAR(c[s.i].x, s.expected.x, 1e-3f) << s.i;
        EXPECT_NEAR(c[s.i].y, s.expected.y, 1e-3f) << s.i;
        EXPECT_NEAR(c[s.i].z, s.expected.z, 1e-3f) << s.i;
    }

    // The aspect scales the angle, not its tangent: 60 x 90 degrees on a
    // 2 : 3 viewport.
    renderer.setViewportSize(200, 300);
    camera.computeCorners(c);
    // For 200 x 300 the aspect 2/3 times 90° gives a 60° horizontal angle, so the x offset is tan
    // 30°, about 0.577, not 2/3 × 1; the vertical offset stays tan 45° = 1.
    EXPECT_NEAR(c[0].x - 1.0f, std::tan(30.0f * 3.14159265f / 180.0f), 1e-5f);
    EXPECT_NEAR(c[0].y - 2.0f, -1.0f, 1e-5f);

    // As built from the corners, every plane has the volume on its negative
    // side (the reverse of the renderer's culling frustum, which is built
    // elsewhere); nothing culls with these planes.
    camera.updateAll(0.0f);
    Vis::Frustum frustum;
    camera.computeFrustum(frustum);
    // A point 50 along the view axis, between near 1 and far 256, lies inside the volume.
    const Math::Vector3 inside{1, 2, 3 + 50};
    for (int p = 0; p < 6; ++p) {
        const Math::Plane& plane = frustum.getPlane(p);
        // Evaluates the plane equation ax + by + cz + d at the inside point, which must be
        // negative for all six planes.
        EXPECT_LT(plane.a * inside.x + plane.b * inside.y + plane.c * inside.z + plane.d, 0.0f) << "plane " << p;
    }
}

} // namespace
