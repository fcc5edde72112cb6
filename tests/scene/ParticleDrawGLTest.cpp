// Particle systems on screen: what each render mode draws of the living
// particles, a mesh at every particle, the counters, the depth order, the
// lighting switch and the GL state left behind. Positions on screen come
// from gluProject under the camera's matrices.
#include "SceneFixture.h"
#include "SceneRecords.h"
#include "SceneWindow.h"
#include "TestMeshes.h"
#include "render/GLStateQuery.h"
#include "scene/Light.h"
#include "scene/MeshLibrary.h"
#include "scene/Particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

namespace {

using Math::Vector3;

// The shared window looking down -z from (0, 0, 5), through which the test
// calls the renderer directly.
class ParticleWindow : public SceneTest::SceneWindow {
public:
    ParticleWindow()
    {
        setViewportSize(64, 64);
        camera->setPosition({0, 0, 5});
        camera->updateAll(0.0f);
        setCamera(camera.get());
        view = SceneTest::View::current();
    }
    ~ParticleWindow() override { setCamera(nullptr); }

    // The brightest green in the 3 x 3 pixels around the point's pixel.
    int greenAround(const Vector3& p) const
    {
        const auto [x, y] = pixelOf(p);
        unsigned char pixels[9 * 4];
        glReadPixels(x - 1, y - 1, 3, 3, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        int most = 0;
        for (int i = 0; i < 9; ++i)
            most = std::max<int>(most, pixels[i * 4 + 1]);
        return most;
    }
    std::array<int, 3> colourAt(const Vector3& p) const
    {
        const auto [x, y] = pixelOf(p);
        unsigned char pixel[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return {pixel[0], pixel[1], pixel[2]};
    }
    void clearScreen()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }

private:
    // The window pixel that GLU projects the point to.
    std::array<int, 2> pixelOf(const Vector3& p) const
    {
        const SceneTest::ScreenPoint s = view.project(p);
        return {static_cast<int>(s[0]), static_cast<int>(s[1])};
    }

    Core::Ref<SG::PerspectiveCamera> camera{new SG::PerspectiveCamera};
    SceneTest::View view;
};

// Ten particles on a 5 x 2 grid one unit apart, in the plane z = 0; the
// first row runs along y = -1, the second along y = 1.
Vector3 gridPoint(int i)
{
    return {static_cast<float>(i % 5 - 2), i < 5 ? -1.0f : 1.0f, 0.0f};
}
// In array order, the living ones stand at (-2, -1), (2, -1), (0, 1), (2, 1).
constexpr std::array<int, 4> kAlive = {0, 4, 7, 9};
constexpr std::array<int, 6> kDead = {1, 2, 3, 5, 6, 8};

std::vector<Vector3> points(const auto& indices, const Vector3& offset = {})
{
    std::vector<Vector3> out;
    for (int i : indices)
        out.push_back(gridPoint(i) + offset);
    return out;
}

class ParticleDrawGLTest : public SceneTest::SceneFixture {
protected:
    // The unit square from the origin, as the mesh "square".
    static void addSquare()
    {
        Core::Ref<SG::Mesh> square = SceneTest::square("square", SG::Mesh::Normals);
        square->buildBatches();
        SG::MeshLibrary::instance().add(square);
    }
    // The system as a scene file gives it (its mesh by name, "" for none),
    // holding the ten grid particles.
    static Core::Ref<SG::Particles> gridSystem(uint16_t mode, const std::string& mesh = "", uint8_t lit = 1)
    {
        using TestSupport::ByteWriter;
        Core::Ref<SG::Particles> system = readObject<SG::Particles>(SceneRecords::node(
            "Particles", {.name = "system", .lit = lit}, ByteWriter().str("").str(mesh).u32(0).u32(0).data()));
        system->setRenderMode(mode);
        std::vector<SG::Particle>& particles = system->getParticles();
        particles.resize(10);
        for (int i = 0; i < 10; ++i) {
            SG::Particle& p = particles[i];
            p.position = gridPoint(i);
            p.previousPosition = p.position + Vector3{0.0f, 0.4f, 0.0f};
            p.size = 0.25f;
            p.life = i == 3 ? -1.0f : 0.0f;
            p.color = {1.0f, 0.5f, 0.25f, 1.0f};
        }
        for (int i : kAlive)
            particles[i].life = 1.0f;
        return system;
    }
};

// Ten particles, four alive: each mode draws the living ones only and a
// mesh stands at all ten; every draw counts all ten particles and two
// triangles each.
TEST_F(ParticleDrawGLTest, RenderModesAndMeshesOnScreenAndInTheCounters)
{
    ParticleWindow window;
    addSquare();
    const Vector3 lineMiddle{0.0f, 0.2f, 0.0f};
    const Vector3 closing{-1.0f, -0.5f, 0.0f}; // on the segment from the last living one back to the first
    const Vector3 secondSegment{1.0f, 0.0f, 0.0f};
    const struct {
        std::string label;
        uint16_t mode;
        bool mesh;
        std::vector<Vector3> lit, dark;
        int32_t meshDraws, triangles;
    } cases[] = {
        {"quads", SG::Particles::Quads, false, points(kAlive), points(kDead), 0, 20},
        {"points", SG::Particles::Points, false, points(kAlive), points(kDead), 0, 20},
        {"segments from the last position", SG::Particles::Lines, false, points(kAlive, lineMiddle),
            points(kDead, lineMiddle), 0, 20},
        {"line loop", SG::Particles::LineLoop, false, {closing, secondSegment}, points(std::array{5, 6}), 0, 20},
        {"line strip", SG::Particles::LineStrip, false, {secondSegment}, {closing}, 0, 20},
        {"loop over strip", SG::Particles::LineLoop | SG::Particles::LineStrip, false, {closing}, {}, 0, 20},
        {"every bit", 31, false, points(kAlive, lineMiddle), {}, 0, 20},
        {"no bit", 0, false, {}, points(kAlive), 0, 20},
        // The unit square from each particle's position, scaled by its size.
        {"a mesh at every particle", SG::Particles::Quads, true,
            points(std::array{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0.12f, 0.12f, 0.0f}), {{-1.5f, 0.0f, 0.0f}}, 10,
            20 + 10 * 2},
    };
    for (const auto& c : cases) {
        Core::Ref<SG::Particles> system = gridSystem(c.mode, c.mesh ? "square" : "");
        window.clearScreen();
        window.resetStatistics();
        window.drawParticles(system.get());
        const Rend::DrawStatistics& counted = window.getStatistics();
        EXPECT_EQ(counted.particles, 10) << c.label;
        EXPECT_EQ(counted.triangles, c.triangles) << c.label;
        EXPECT_EQ(counted.meshDraws, c.meshDraws) << c.label;
        for (const Vector3& p : c.lit)
            EXPECT_GT(window.greenAround(p), 0) << c.label << " at " << p.x << ", " << p.y;
        for (const Vector3& p : c.dark)
            EXPECT_EQ(window.greenAround(p), 0) << c.label << " at " << p.x << ", " << p.y;
        StateTest::expectAll({StateTest::integer(GL_COLOR_MATERIAL_PARAMETER, {GL_AMBIENT_AND_DIFFUSE}),
                                 StateTest::real(GL_POINT_SIZE, {1}), StateTest::real(GL_LINE_WIDTH, {1}),
                                 StateTest::enabled(GL_POINT_SMOOTH, false), StateTest::enabled(GL_LINE_SMOOTH, false)},
            c.label);
    }
}

// A system at the record cap draws its mesh at the first kMaxMeshCopies
// records only, and counts what it drew.
TEST_F(ParticleDrawGLTest, MeshCopiesStopAtTheFrameClamp)
{
    ParticleWindow window;
    addSquare();
    Core::Ref<SG::Particles> system = gridSystem(SG::Particles::Quads, "square");
    std::vector<SG::Particle>& particles = system->getParticles();
    particles.resize(SG::Particles::kParticleLimit, particles[0]);
    const Vector3 drawn = gridPoint(0), beyond = gridPoint(7);
    for (size_t i = 0; i < particles.size(); ++i)
        particles[i].position = i < SG::Particles::kMaxMeshCopies ? drawn : beyond;
    window.clearScreen();
    window.resetStatistics();
    window.drawParticles(system.get());
    const Rend::DrawStatistics& counted = window.getStatistics();
    const auto copies = static_cast<int32_t>(SG::Particles::kMaxMeshCopies);
    const auto records = static_cast<int32_t>(SG::Particles::kParticleLimit);
    EXPECT_EQ(counted.meshDraws, copies);
    EXPECT_EQ(counted.particles, records);
    EXPECT_EQ(counted.triangles, 2 * records + 2 * copies);
    const Vector3 inside{0.12f, 0.12f, 0.0f};
    EXPECT_GT(window.greenAround(drawn + inside), 0);
    EXPECT_EQ(window.greenAround(beyond + inside), 0);
}

// Drawing starts with the depth sort: whatever the array's order, the
// particle nearer the camera is drawn last and covers the farther one.
TEST_F(ParticleDrawGLTest, TheNearerParticleIsDrawnLast)
{
    ParticleWindow window;
    SG::Particle near, far;
    near.position = {0.0f, 0.0f, 1.0f};
    near.color = {0.0f, 1.0f, 0.0f, 1.0f};
    far.position = {0.0f, 0.0f, -1.0f};
    far.color = {1.0f, 0.0f, 0.0f, 1.0f};
    for (const auto& order : {std::vector{near, far}, std::vector{far, near}}) {
        Core::Ref<SG::Particles> system = gridSystem(SG::Particles::Quads);
        system->getParticles() = order;
        for (SG::Particle& p : system->getParticles()) {
            p.life = 1.0f;
            p.size = 0.5f;
        }
        window.clearScreen();
        system->render(&window);
        EXPECT_EQ(window.colourAt({0, 0, 0}), (std::array{0, 255, 0}));
        EXPECT_EQ(system->getParticles().front().position.z, -1.0f);
    }
}

// An unlit system draws in its particles' own colours while lights are on,
// and lighting is on again after it.
TEST_F(ParticleDrawGLTest, UnlitSystemsDrawTheirColoursUnderLights)
{
    ParticleWindow window;
    Core::Ref<SG::DirectionalLight> sun(new SG::DirectionalLight);
    sun->updateAll(0.0f);
    const std::array<int, 3> own{255, 128, 64};
    const struct {
        uint8_t lit;
        bool light;
        bool ownColour;
    } cases[] = {{0, true, true}, {1, false, true}, {0, false, true}, {1, true, false}};
    for (const auto& c : cases) {
        if (c.light)
            window.enableLight(sun.get());
        window.clearScreen();
        window.drawParticles(gridSystem(SG::Particles::Quads, "", c.lit).get());
        EXPECT_EQ(window.colourAt(gridPoint(kAlive[0])) == own, c.ownColour) << int(c.lit) << c.light;
        EXPECT_EQ(glIsEnabled(GL_LIGHTING) == GL_TRUE, c.light) << int(c.lit) << c.light;
        window.resetLights();
    }
}

// A particle whose size or position is not a finite number (an emitter's
// parameters can make one) draws nothing, and the others draw as before.
TEST_F(ParticleDrawGLTest, ParticlesOutOfFiniteRangeDrawNothing)
{
    ParticleWindow window;
    addSquare();
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float size;
        Vector3 position;
    } bad[] = {{inf, {0, 0, 0}}, {-inf, {0, 0, 0}}, {nan, {0, 0, 0}}, {0.25f, {nan, 0, 0}}, {0.25f, {0, inf, 0}}};
    for (const std::string mesh : {"", "square"})
        for (const auto& b : bad) {
            Core::Ref<SG::Particles> system = gridSystem(SG::Particles::Quads | SG::Particles::Points, mesh);
            std::vector<SG::Particle>& particles = system->getParticles();
            particles.resize(2);
            particles[0].size = b.size;
            particles[0].position = b.position;
            particles[1].position = {1.0f, 1.0f, 0.0f};
            particles[1].life = 1.0f;
            window.clearScreen();
            window.drawParticles(system.get());
            const auto pixels = SceneTest::readPixels(64, 64);
            const auto lit = std::count_if(pixels.begin(), pixels.end(), [](const auto& p) { return p[1] > 0; });
            const std::string label = "mesh '" + mesh + "', size " + std::to_string(b.size);
            EXPECT_GT(window.greenAround(mesh.empty() ? Vector3{1, 1, 0} : Vector3{1.12f, 1.12f, 0}), 0) << label;
            EXPECT_LT(lit, 150) << label; // the good particle's pixels only
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << label;
        }
}

} // namespace
