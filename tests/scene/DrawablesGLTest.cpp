// What the drawable nodes put on screen, against where GLU projects them:
// array copies, billboards by mode and camera pitch, point-light sprites,
// and unlit nodes under lights.
#include "SceneFixture.h"
#include "SceneRecords.h"
#include "SceneWindow.h"
#include "TestMeshes.h"
#include "scene/Array.h"
#include "scene/Billboard.h"
#include "scene/Light.h"
#include "scene/Model.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Math::Vector3;
using SceneRecords::node;
using SceneTest::Polygon;
using SceneTest::View;
using TestSupport::ByteWriter;
using Pixel = std::array<uint8_t, 4>;

// Each test draws into a fixed 64 by 64 viewport, so the projected centre of the view is at pixel
// (32, 32).
class DrawablesGLTest : public SceneTest::SceneFixture {
protected:
    // The window supplies the viewport and the draw statistics that the tests reset before each
    // draw and read after it.
    SceneTest::SceneWindow window;

    // The fixture's own setup runs first; a shader named "sprite" is then registered, the name the
    // point-light records below refer to.
    void SetUp() override
    {
        SceneFixture::SetUp();
        window.setViewportSize(64, 64);
        Rend::ShaderLibrary::instance().add(Core::Ref<Rend::Shader>(new Rend::Shader("sprite")));
    }
};

// Only the red channel is tested, against half of 255, which is enough for pixels drawn with the
// current colour set to pure red.
bool isRed(const Pixel& p)
{
    return p[0] > 127;
}

// Within one step of the colour in every channel.
auto colourOf(const Rend::Color4& c)
{
    // Compares red, green and blue with the colour scaled to 0-255 and rounded, allowing one step
    // either way; alpha is ignored.
    return [c](const Pixel& p) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(p[size_t(i)]) - int(std::lround(c[size_t(i)] * 255.0f))) > 1)
                return false;
        return true;
    };
}

// The rectangle of half extents (w, h) that faces the viewer, centred on p:
// built in view space and projected without the model-view.
Polygon facing(const View& view, const Vector3& p, float w, float h)
{
    // The model-view is column-major, as OpenGL stores it: elements 12 to 14 hold the translation,
    // and c is p carried into view space.
    const double* m = view.modelView;
    const Vector3 c{float(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]),
        float(m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]), float(m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14])};
    View eye = view;
    // The model-view is replaced by the identity, so project applies only the projection and
    // viewport to the view-space corners.
    std::fill(std::begin(eye.modelView), std::end(eye.modelView), 0.0);
    eye.modelView[0] = eye.modelView[5] = eye.modelView[10] = eye.modelView[15] = 1.0;
    // The corners run (+w, +h), (-w, +h), (-w, -h), (+w, -h) around the centre, in the view plane.
    return eye.project({c + Vector3{w, h, 0}, c + Vector3{-w, h, 0}, c + Vector3{-w, -h, 0}, c + Vector3{w, -h, 0}});
}

// The unit square of `SceneTest::square` with its corner at c.
std::vector<Vector3> squareAt(const Vector3& c)
{
    // Corners in the order c, +x, +x+y, +y, matching the unit square mesh placed with its corner
    // at c.
    return {c, c + Vector3{1, 0, 0}, c + Vector3{1, 1, 0}, c + Vector3{0, 1, 0}};
}

// The copies sit at the plain offsets from the node's position taken twice:
// the scene's draw step and each copy both apply the node's world matrix.
TEST_F(DrawablesGLTest, ArrayCopiesAtTheirOffsetsAroundTwiceThePosition)
{
    // A unit square mesh with normals; its batches are built once here and shared by every array
    // case.
    Core::Ref<SG::Mesh> mesh = SceneTest::square("square", SG::Mesh::Normals);
    mesh->buildBatches();
    const auto camera = SceneTest::cameraLookingAt({0.5f, 0.5f, 0}, 0.2f, 0.3f, 12.0f);
    // Copies along each axis are offset by (i - count / 2) times the spacing, with integer
    // division, around twice the position. For example, position (0.5, 1, 0), count 3 and spacing
    // 1.5 give 2p = (1, 2, 0) plus -1.5, 0 and 1.5 on x, that is x = -0.5, 1, 2.5.
    const struct {
        std::array<int32_t, 3> counts;
        std::array<float, 3> spacing;
        Vector3 position;
        std::vector<Vector3> corners; // of the squares drawn
    } cases[] = {
        {{3, 1, 1}, {2, 1, 1}, {0, 0, 0}, {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}}},
        {{2, 2, 1}, {1.5f, 2, 1}, {0, 0, 0}, {{-1.5f, -2, 0}, {0, -2, 0}, {-1.5f, 0, 0}, {0, 0, 0}}},
        {{1, 1, 2}, {1, 1, 3}, {0, 0, 0}, {{0, 0, -3}, {0, 0, 0}}},
        {{1, 1, 1}, {1, 1, 1}, {1, -1, 0}, {{2, -2, 0}}},
        {{3, 1, 1}, {1.5f, 1, 1}, {0.5f, 1, 0}, {{-0.5f, 2, 0}, {1, 2, 0}, {2.5f, 2, 0}}},
        {{2, 1, 1}, {2, 1, 1}, {-1, 0, 0.5f}, {{-4, 0, 1}, {-2, 0, 1}}},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.counts[0]) + "x" + std::to_string(c.counts[1]) + "x" +
                                 std::to_string(c.counts[2]) + " at x " + std::to_string(c.position.x);
        Core::Ref<SG::Array> array(new SG::Array);
        array->setMesh(mesh);
        array->setCounts(c.counts);
        array->setSpacing(c.spacing);
        array->setPosition(c.position);
        // Red is the current colour the array draws with, which isRed then looks for in each
        // expected square.
        glColor3f(1, 0, 0);
        window.resetStatistics();
        const View view = SceneTest::drawScene(window, camera.get(), SceneTest::sceneOf({array}, nullptr));
        std::vector<Polygon> squares;
        for (const Vector3& corner : c.corners)
            squares.push_back(view.project(squareAt(corner)));
        EXPECT_EQ(SceneTest::coverageErrors(squares, isRed), 0) << what;
        // One mesh draw per copy: the three counts multiplied together.
        EXPECT_EQ(window.getStatistics().meshDraws, int32_t(c.corners.size())) << what;
    }
}

// The record carries the mode, width and height, then an empty string; lit defaults to 1.
std::string billboard(int32_t mode, const Vector3& position, float width, float height, uint8_t lit = 1)
{
    return node("Billboard", {.lit = lit, .position = {position.x, position.y, position.z}},
        ByteWriter().u32(uint32_t(mode)).f32(width).f32(height).str("").data());
}

// Modes 0 to 2 face the viewer at every pitch; mode 4 stands upright along
// the node's Y axis, so pitching the camera foreshortens it; modes outside
// 0 to 5 have no area but still count.
TEST_F(DrawablesGLTest, BillboardAreasByModeAndCameraPitch)
{
    // p is off the origin on all three axes, so a billboard built at the wrong point would miss
    // its expected area.
    const Vector3 p{0.5f, -0.25f, -0.5f};
    const float w = 1.0f, h = 1.5f;
    for (const float pitch : {0.0f, 0.6f, -0.9f, 1.2f})
        for (const int32_t mode : {0, 1, 2, 4, 7, -1}) {
            const std::string what = "mode " + std::to_string(mode) + " pitch " + std::to_string(pitch);
            // Zero yaw and a varying pitch, looking at p from a distance of 8.
            const auto camera = SceneTest::cameraLookingAt(p, 0.0f, pitch, 8.0f);
            Core::Ref<SG::Node> board = readObject<SG::Billboard>(billboard(mode, p, w, h));
            glColor3f(1, 0, 0);
            window.resetStatistics();
            const View view = SceneTest::drawScene(window, camera.get(), SceneTest::sceneOf({board}, nullptr));
            const auto centre = view.project(p);
            // ASSERT stops this case if p is not projected to the viewport centre, since the area
            // checks that follow rely on the camera aiming at p.
            ASSERT_NEAR(centre[0], 32.0, 1e-3) << what;
            ASSERT_NEAR(centre[1], 32.0, 1e-3) << what;
            std::vector<Polygon> area;
            // Modes 0 to 2 are checked against the facing rectangle, mode 4 against the rectangle
            // in the node's XY plane projected with the model-view; any other mode expects no
            // coloured area.
            if (mode >= 0 && mode <= 2)
                area.push_back(facing(view, p, w, h));
            else if (mode == 4)
                area.push_back(view.project({p + Vector3{w, h, 0}, p + Vector3{-w, h, 0}, p + Vector3{-w, -h, 0},
                    p + Vector3{w, -h, 0}}));
            EXPECT_EQ(SceneTest::coverageErrors(area, isRed), 0) << what;
            EXPECT_EQ(window.getStatistics().billboards, 1) << what;
            // Every mode, including 7 and -1 with no visible area, counts one billboard and two
            // triangles.
            EXPECT_EQ(window.getStatistics().triangles, 2) << what;
        }
}

std::string pointLight(const Vector3& position, uint8_t lit, const Rend::Color4& diffuse, float linear,
    const std::string& sprite)
{
    // Ambient is black and specular white; the diffuse colour and the linear factor come from the
    // caller, and the trailing string names the sprite's state.
    return node("PointLight", {.lit = lit, .position = {position.x, position.y, position.z}},
        SceneRecords::colors({0, 0, 0, 1}, diffuse, {1, 1, 1, 1}) +
            ByteWriter().f32(1).f32(linear).f32(0).str(sprite).data());
}

// An unlit sprite shows the light's diffuse colour over a square of half
// side 1 / linear attenuation facing the viewer; no finite size, no quad.
TEST_F(DrawablesGLTest, PointLightSpriteColourAndSize)
{
    const Vector3 p{-0.5f, 0.25f, 0.5f};
    const auto camera = SceneTest::cameraLookingAt(p, 0.3f, 0.5f, 10.0f);
    const struct {
        Rend::Color4 diffuse;
        float linear;
        std::string sprite;
        int32_t sprites;
    } cases[] = {
        {{0.25f, 0.5f, 1.0f, 1}, 0.5f, "sprite", 1},
        {{1.0f, 0.75f, 0.0f, 1}, 1.0f, "sprite", 1},
        {{1.0f, 1.0f, 1.0f, 1}, 0.0f, "sprite", 1}, // counted, not drawn
        {{1.0f, 1.0f, 1.0f, 1}, 0.5f, "", 0},       // no state set: neither
    };
    for (const auto& c : cases) {
        const std::string what = "linear " + std::to_string(c.linear) + " sprite '" + c.sprite + "'";
        Core::Ref<SG::Node> light = readObject<SG::PointLight>(pointLight(p, 0, c.diffuse, c.linear, c.sprite));
        window.resetStatistics();
        const View view = SceneTest::drawScene(window, camera.get(), SceneTest::sceneOf({light}, nullptr));
        std::vector<Polygon> area;
        // The area is checked only when a sprite is counted and the linear factor is positive,
        // since 1 / 0 has no finite size.
        if (c.sprites && c.linear > 0)
            area.push_back(facing(view, p, 1.0f / c.linear, 1.0f / c.linear));
        EXPECT_EQ(SceneTest::coverageErrors(area, colourOf(c.diffuse)), 0) << what;
        EXPECT_EQ(window.getStatistics().lightSprites, c.sprites) << what;
        // Two triangles per counted sprite, including the linear-0 case, which draws no visible
        // quad.
        EXPECT_EQ(window.getStatistics().triangles, 2 * c.sprites) << what;
    }
}

// Under any light an unlit model or billboard keeps the current colour
// exactly; a lit one beside it is shaded.
TEST_F(DrawablesGLTest, UnlitNodesKeepTheirColourUnderLights)
{
    Core::Ref<SG::Mesh> mesh = SceneTest::square("square", SG::Mesh::Normals);
    mesh->buildBatches();
    const Rend::Color4 colour{1.0f, 0.5f, 0.25f, 1.0f};
    const auto camera = SceneTest::cameraLookingAt({0, 0, 0}, 0.0f, 0.0f, 5.0f);
    const struct {
        const char* what;
        std::vector<std::string> lights;
    } cases[] = {
        {"no light", {}},
        {"directional", {node("DirectionalLight", {}, SceneRecords::colors({0, 0, 0, 1}, {0.8f, 0.8f, 0.8f, 1}, {1, 1, 1, 1}))}},
        {"point", {pointLight({0, 0, 2}, 1, {0.8f, 0.8f, 0.8f, 1}, 0.0f, "")}},
        {"spot and directional",
            {node("SpotLight", {.position = {0, 0, 3}},
                 SceneRecords::colors({0.1f, 0.1f, 0.1f, 1}, {0.8f, 0.8f, 0.8f, 1}, {1, 1, 1, 1}) +
                     ByteWriter().f32(90).f32(1).f32(1).f32(0).f32(0).data()),
                node("DirectionalLight", {}, SceneRecords::colors({0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}))}},
    };
    for (const auto& c : cases)
        for (const bool model : {true, false}) {
            const std::string what = std::string(c.what) + (model ? " model" : " billboard");
            std::vector<Core::Ref<SG::Node>> nodes;
            for (const uint8_t lit : {0, 1}) {
                // The unlit node sits at x -1.25 and the lit one at x 0.25, side by side and not
                // overlapping.
                const Vector3 at{lit ? 0.25f : -1.25f, -0.5f, 0};
                if (model) {
                    Core::Ref<SG::Model> m(new SG::Model);
                    m->setMesh(mesh);
                    m->setPosition(at);
                    m->setLit(lit);
                    nodes.emplace_back(m);
                } else {
                    // A mode-2 billboard of half size 0.5, centred half a unit in from the corner,
                    // covers the same unit square as the model at `at`.
                    nodes.push_back(readObject<SG::Billboard>(billboard(2, at + Vector3{0.5f, 0.5f, 0}, 0.5f, 0.5f, lit)));
                }
            }
            // Lights are added after both drawables in the scene's node list.
            for (const auto& light : c.lights)
                nodes.push_back(readObject<SG::Node>(light));
            // The current colour that both unlit nodes must keep exactly.
            glColor4fv(colour.data());
            const View view = SceneTest::drawScene(window, camera.get(), SceneTest::sceneOf(nodes, nullptr));
            // Without lights the lit one keeps the colour too.
            std::vector<Polygon> coloured{view.project(squareAt({-1.25f, -0.5f, 0}))};
            if (c.lights.empty())
                coloured.push_back(view.project(squareAt({0.25f, -0.5f, 0})));
            EXPECT_EQ(SceneTest::coverageErrors(coloured, colourOf(colour)), 0) << what;
            // (0.75, 0, 0) is the centre of the lit node's square, whose corner is at (0.25, -0.5,
            // 0).
            const auto litCentre = view.project({0.75f, 0.0f, 0.0f});
            // Pixels are read row by row, 64 per row, so the index is y * 64 + x of the projected
            // centre.
            const Pixel lit = SceneTest::readPixels(64, 64)[size_t(litCentre[1]) * 64 + size_t(litCentre[0])];
            // With lights, the lit pixel must be neither zero in every channel nor within one step
            // of the plain colour, that is, actually shaded.
            EXPECT_TRUE(c.lights.empty() || (lit != Pixel{} && !colourOf(colour)(lit))) << what << ": the lit one shaded";
            // Lighting must be off again after the draw, whatever lights the scene held.
            EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << what;
        }
}

} // namespace
