// The example demo played by the real program from start to end, its meshes
// and its scene as the application loads them.
#include "render/TextureState.h"
#include "scene/Camera.h"
#include "scene/Clone.h"
#include "scene/Particles.h"
#include "scene/MeshLibrary.h"
#include "scene/SceneLibrary.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "support/TrackHarness.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(ExampleDemo, PlaysToItsEndAndExitsWithZero)
{
    TestSupport::TempDir dir;
    dir.write("demo.ppz", TestSupport::TempDir::readFile(EXAMPLE_DEMO));
    // The track is sixty-six seconds long. How long loading and the frames
    // take depends on the machine's load: only a hang outlasts the limit.
    constexpr auto kTrack = std::chrono::seconds(66);
    const auto start = TestSupport::SteadyClock::now();
    // The driver's own leaks cannot be told apart in the child (see
    // KeepDriverLoaded.h): it runs without the leak check.
    const auto result = TestSupport::runChild({"/bin/sh", "-c", "cd '" + dir.dir().string() + "' && exec " KELVAR},
        {{"ASAN_OPTIONS", "detect_leaks=0"}}, kTrack + TestSupport::kHangLimit);
    const auto ran = TestSupport::SteadyClock::now() - start;
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_GE(ran, kTrack);
}

// The glide runs from (-4, 0, 0) at 0 s to (4, 0, 0) at 12 s; the flying
// camera takes over at 3 s, while the wide one's lens closes from 60 to 40
// degrees over the first three seconds.
TEST(ExampleDemo, SceneMovesAndSwitchesCamera)
{
    TestSupport::TrackHarness app({{"demo.ppz", TestSupport::TempDir::readFile(EXAMPLE_DEMO)}}, 320, 240);
    auto world = SG::SceneLibrary::instance().find("world");
    ASSERT_TRUE(world);
    auto spinner = world->getRoot()->find("spinner");
    ASSERT_TRUE(spinner);
    auto node = Core::dynamicCast<SG::Node>(spinner);

    world->update(1.5f);
    ASSERT_TRUE(world->getCurrentCamera());
    EXPECT_EQ(world->getCurrentCamera()->getName(), "wide");
    EXPECT_NEAR(node->getWorldPosition().x, -3.0f, 1e-5f);
    EXPECT_NEAR(node->getRotation().y, 2.25f, 1e-5f);
    auto wide = Core::dynamicCast<SG::PerspectiveCamera>(world->getCurrentCamera());
    ASSERT_TRUE(wide);
    EXPECT_NEAR(wide->getFieldOfView(), 50.0f, 1e-4f);

    // At a key of its path.
    world->update(4.5f);
    auto flight = Core::dynamicCast<SG::Node>(world->getCurrentCamera());
    ASSERT_TRUE(flight);
    EXPECT_EQ(flight->getName(), "flight");
    const Math::Vector3 at = flight->getWorldPosition();
    EXPECT_NEAR(at.x, -10.0f, 1e-4f);
    EXPECT_NEAR(at.y, 3.0f, 1e-4f);
    EXPECT_NEAR(at.z, 6.5f, 1e-4f);
    EXPECT_NEAR(node->getWorldPosition().x, -1.0f, 1e-5f);
    // The clone above it draws the same model.
    auto twin = Core::dynamicCast<SG::Clone>(world->getRoot()->find("twin"));
    ASSERT_TRUE(twin);
    EXPECT_EQ(twin->getTarget(), node);
    EXPECT_NEAR(twin->getWorldPosition().y, 3.0f, 1e-5f);
}

// At a fixed frame time the hearth's sparks are emitted at its rate, and
// the arm's fingertip moves toward the circling lure.
TEST(ExampleDemo, SparksFlyAndTheArmReaches)
{
    TestSupport::TrackHarness app({{"demo.ppz", TestSupport::TempDir::readFile(EXAMPLE_DEMO)}}, 320, 240);
    app.setFrameTime(0.05);
    auto world = SG::SceneLibrary::instance().find("world");
    ASSERT_TRUE(world);
    auto sparks = Core::dynamicCast<SG::Particles>(world->getRoot()->find("sparks"));
    ASSERT_TRUE(sparks);
    ASSERT_EQ(sparks->getEmitters().size(), 1u);
    ASSERT_EQ(sparks->getOperators().size(), 2u);
    auto fingertip = Core::dynamicCast<SG::Node>(world->getRoot()->find("fingertip"));
    auto lure = Core::dynamicCast<SG::Node>(world->getRoot()->find("lure"));
    auto shoulder = Core::dynamicCast<SG::Node>(world->getRoot()->find("shoulder"));
    ASSERT_TRUE(fingertip && lure && shoulder);
    const Math::Vector3 rest = shoulder->getPosition();

    for (int frame = 0; frame < 10; ++frame)
        world->update(1.0f + 0.05f * static_cast<float>(frame));
    // 60 a second for half a second.
    EXPECT_EQ(sparks->getParticles().size(), 30u);
    EXPECT_GT(sparks->getLocalBounds().getRadius(), 0.0f);
    EXPECT_NE(shoulder->getPosition().y, rest.y) << "the chain moved";
    EXPECT_LT(fingertip->getWorldPosition().distance(lure->getWorldPosition()), 0.5f);
}

// Its meshes load into the mesh library: the torus of the own format and
// the globe whose surface a projection maps.
TEST(ExampleDemo, CarriesItsMeshes)
{
    TestSupport::TrackHarness harness(TestSupport::TempDir::readFile(EXAMPLE_DEMO), 640, 480, "demo.ppz");
    const auto torus = SG::MeshLibrary::instance().find("torus.msh");
    const auto globe = SG::MeshLibrary::instance().find("globe.lwo");
    ASSERT_TRUE(torus);
    ASSERT_TRUE(globe);
    EXPECT_EQ(torus->getFlags(), 0x0B);
    EXPECT_EQ(globe->getFlags(), 0x0B);
    EXPECT_EQ(torus->getFaces().size(), 48u * 24 * 2);
    EXPECT_EQ(globe->getFaces().size(), 48u * 24 * 2 - 2 * 48);
    // Spherical coordinates: from 0 at one pole to 1 at the other.
    float lowest = 1, highest = 0;
    for (const SG::Vertex& v : globe->getVertices()) {
        lowest = std::min(lowest, v.texCoord.y);
        highest = std::max(highest, v.texCoord.y);
    }
    EXPECT_NEAR(lowest, 0.0f, 1e-6f);
    EXPECT_NEAR(highest, 1.0f, 1e-6f);
    // Their materials are the maker's state sets, each binding its picture.
    for (const auto& [mesh, picture] : {std::pair{torus, "tiles.png"}, std::pair{globe, "sky.png"}}) {
        const auto& states = mesh->getBatches().at(0).getShader()->getStates();
        ASSERT_EQ(states.size(), 1u) << picture;
        const auto* texture = dynamic_cast<const Rend::TextureState*>(states[0].get());
        ASSERT_TRUE(texture && texture->getTexture()) << picture;
        EXPECT_EQ(texture->getTexture()->getName(), picture);
    }
    EXPECT_EQ(globe->getBatches().at(0).getShader()->getName(), "sky");
}

// The last section draws the scene "world" (its models, the glow and the
// lamp's sprite, on screen through the wide camera and along the flight),
// then the per-pixel lit scene "lab" in each light's turn, with the
// lighting programs linked.
TEST(ExampleDemo, DrawsItsScenes)
{
    TestSupport::TrackHarness harness(TestSupport::TempDir::readFile(EXAMPLE_DEMO), 320, 240, "demo.ppz");
    harness.frame(50.0f);
    EXPECT_EQ(harness.drawn.models, 0);
    for (const float time : {55.0f, 57.5f, 58.5f, 59.9f}) {
        harness.frame(time);
        EXPECT_GT(harness.drawn.models, 0) << time;
        EXPECT_GT(harness.drawn.triangles, 1000) << time;
        EXPECT_EQ(harness.drawn.billboards, 1) << time;
        EXPECT_EQ(harness.drawn.lightSprites, 1) << time;
    }
    for (const char* name : {"ppl_dirlight.glsl", "ppl_pointlight.glsl", "ppl_spotlight.glsl"}) {
        const auto program = harness.findGLSLProgram(name);
        ASSERT_TRUE(program) << name;
        EXPECT_EQ(program->findSampler("Texture"), 0) << name;
    }
    // The sun (from the first frame on), the lamp and the spot in turn: one
    // pass each over the rows.
    for (const float time : {60.0f, 61.0f, 63.0f, 65.0f}) {
        harness.frame(time);
        EXPECT_GE(harness.drawn.models, 8) << time;
        EXPECT_LE(harness.drawn.models, 16) << time;
    }
}

} // namespace
