// Collecting, sorting and drawing a scene: the collector's bits, the
// drawing order, the camera around the draw, visibility against GLU's
// projection, and what the drawables put on screen and in the counters.
#include "Recorders.h"
#include "SceneWindow.h"
#include "TestMeshes.h"
#include "scene/Array.h"
#include "scene/Camera.h"
#include "scene/Collector.h"
#include "scene/Group.h"
#include "scene/Light.h"
#include "scene/Model.h"
#include "scene/Scene.h"
#include "scene/ScenePPL.h"
#include "scene/Switch.h"
#include "support/KeepDriverLoaded.h"
#include "support/RendererHarness.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using SceneTest::SceneWindow;
using SceneTest::sceneLog;
using SceneTest::sceneOf;

// A node with the collector's flags and depth set by the test, which logs
// its drawing with the camera the renderer holds.
class Drawn : public SceneTest::RecordingNode {
public:
    Drawn(const std::string& name, uint8_t take = 1, uint8_t late = 0, float depth = 0.0f)
    {
        setName(name);
        collectable = take;
        drawLate = late;
        setSortDepth(depth);
        setLocalBounds(Vis::BoundingSphere({0, 0, 0}, 0.01f));
    }
    void render(Rend::Renderer* renderer) override
    {
        sceneLog().push_back("render " + getName() + (renderer->getCamera() ? " with camera" : ""));
    }
};

std::string joined(const SG::NodeList& nodes)
{
    std::string s;
    for (const auto& n : nodes)
        s += (s.empty() ? "" : " ") + n->getName();
    return s;
}

// Returns the scripted bits per node name and logs the visits.
class ScriptedCollector : public SG::Collector {
public:
    std::map<std::string, int> bits;
    std::string visits;
    int visit(const Core::Ref<SG::Node>& node) override
    {
        visits += node->getName();
        const auto it = bits.find(node->getName());
        return it == bits.end() ? 3 : it->second;
    }
};

TEST(SceneRenderGLTest, CollectorBitsAndSwitches)
{
    // a -> (b -> c), d, s (a switch without a selection) -> x
    Core::Ref<SG::Node> a(new Drawn("a")), b(new Drawn("b")), c(new Drawn("c")), d(new Drawn("d"));
    Core::Ref<SG::Node> s(new SG::Switch), x(new Drawn("x"));
    s->setName("s");
    a->addChild(b);
    b->addChild(c);
    a->addChild(d);
    a->addChild(s);
    s->addChild(x);
    a->addChild(Core::Ref<Core::Node>(new SceneTest::PlainNode)); // not a scene node: skipped
    const struct {
        std::map<std::string, int> bits;
        std::string taken, visits;
    } cases[] = {
        {{}, "a b c d s", "abcds"},
        {{{"a", 1}}, "a", "a"},
        {{{"a", 0}}, "", "a"},
        {{{"a", 2}, {"b", 2}, {"c", 2}, {"d", 2}, {"s", 2}}, "", "abcds"},
        {{{"b", 1}}, "a b d s", "abds"},
    };
    for (const auto& t : cases) {
        ScriptedCollector collector;
        collector.bits = t.bits;
        SG::NodeList out;
        collector.collect(out); // no root yet: nothing
        EXPECT_TRUE(out.empty());
        collector.setRoot(a);
        out.push_back(x); // appended to, not emptied
        collector.collect(out);
        EXPECT_EQ(joined(out), "x" + std::string(t.taken.empty() ? "" : " ") + t.taken) << t.visits;
        EXPECT_EQ(collector.visits, t.visits);
    }
}

TEST(SceneRenderGLTest, DrawingOrderIsStableWithDepthsThatAreNotNumbersLast)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::vector<std::tuple<const char*, uint8_t, float>> nodes;
        std::string order;
    } cases[] = {
        {{{"a", 0, 3}, {"b", 0, -1}, {"c", 0, 2}}, "b c a"},
        {{{"late", 1, 1}, {"early", 0, 5}}, "early late"},
        {{{"p", 0, 1}, {"q", 0, 1}, {"r", 0, 0}, {"s", 0, 1}}, "r p q s"},
        {{{"n", 0, nan}, {"a", 0, 2}, {"m", 0, nan}, {"b", 0, -4}, {"z", 1, -9}}, "b a n m z"},
    };
    for (const auto& t : cases) {
        SG::NodeList nodes;
        for (const auto& [name, late, depth] : t.nodes)
            nodes.emplace_back(new Drawn(name, 1, late, depth));
        SG::Scene::sortForDrawing(nodes);
        EXPECT_EQ(joined(nodes), t.order);
    }
}

TEST(SceneRenderGLTest, CameraAroundTheDrawAndTheCollectorsChoice)
{
    SceneWindow window;
    window.setViewportSize(64, 64);
    Core::Ref<SG::PerspectiveCamera> camera(new SG::PerspectiveCamera);
    camera->setName("camera");
    Core::Ref<SG::Node> near(new Drawn("near")), far(new Drawn("far")), late(new Drawn("late", 1, 1));
    Core::Ref<SG::Node> behind(new Drawn("behind")), child(new Drawn("child"));
    near->setPosition({0, 0, -2});
    far->setPosition({0, 0, -20});
    late->setPosition({0, 0, -30});
    behind->setPosition({0, 0, 5}); // rejected, its child in front is still taken
    child->setPosition({0, 0, -15});
    behind->addChild(child);
    Core::Ref<SG::Scene> scene = sceneOf({near, far, late, behind}, camera);
    scene->getRoot()->updateAll(0.0f);

    // The scene takes its first camera, sets it for the draw and resets it.
    sceneLog().clear();
    SG::CameraCollector collector({0, 0, 1});
    scene->render(collector, &window, false);
    EXPECT_EQ(sceneLog(), (std::vector<std::string>{"render far with camera", "render child with camera",
                                                     "render near with camera", "render late with camera"}));
    EXPECT_EQ(scene->getCurrentCamera(), Core::Ref<SG::Node>(camera));
    EXPECT_EQ(window.getCamera(), nullptr);

    // keepCamera: the caller's camera stays, before and after.
    Core::Ref<SG::OrthographicCamera> held(new SG::OrthographicCamera);
    held->updateAll(0.0f);
    window.setCamera(held.get());
    sceneLog().clear();
    scene->render(collector, &window, true);
    EXPECT_EQ(window.getCamera(), held.get());
    EXPECT_EQ(sceneLog().size(), 5u); // the box reaches behind the origin too

    // A scheduled node that is no camera draws with none.
    Core::Ref<SG::Node> notCamera(new Drawn("marker", 0));
    Core::Ref<SG::Scene> other = sceneOf({}, notCamera);
    Core::Ref<SG::Node> visible(new Drawn("visible"));
    other->getRoot()->addChild(visible);
    sceneLog().clear();
    other->render(collector, &window, false);
    EXPECT_EQ(sceneLog(), std::vector<std::string>{"render visible"});

    // Without a root the renderer's lights and camera stay as they were.
    window.setCamera(held.get());
    Core::Ref<SG::Light> light(new SG::PointLight);
    window.enableLight(light.get());
    SG::Scene empty;
    empty.render(collector, &window, false);
    EXPECT_EQ(window.getLightMask(), 1u);
    EXPECT_EQ(window.getCamera(), held.get());
    window.resetLights();
    window.setCamera(nullptr);
}

// Of small spheres at a grid of points, the collector takes exactly those
// whose centres GLU projects into the viewport and the depth range.
TEST(SceneRenderGLTest, CollectedSpheresAreThoseGluProjectsOnScreen)
{
    SceneWindow window;
    window.setViewportSize(64, 48);
    Core::Ref<SG::Node> parent(new SG::Group);
    parent->setRotation({0.3f, -0.2f, 0.1f});
    Core::Ref<SG::PerspectiveCamera> camera(new SG::PerspectiveCamera);
    camera->setPosition({2, -1, 3});
    camera->setRotation({1.2f, 0.4f, -0.3f});
    parent->addChild(camera);
    parent->updateAll(0.0f);
    window.setCamera(camera.get());
    double modelView[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const GLint viewport[4] = {0, 0, 64, 48};

    Core::Ref<SG::Node> root(new SG::Group);
    std::string expected;
    int index = 0;
    for (int i = -6; i <= 6; ++i)
        for (int j = -6; j <= 6; ++j)
            for (int k = -6; k <= 6; ++k) {
                const Math::Vector3 p{i * 7.0f, j * 7.0f, k * 7.0f};
                double wx, wy, wz;
                gluProject(p.x, p.y, p.z, modelView, projection, viewport, &wx, &wy, &wz);
                const bool inside = wx > 0 && wx < 64 && wy > 0 && wy < 48 && wz > 0 && wz < 1;
                const double margin = std::min({std::abs(wx), std::abs(wx - 64), std::abs(wy), std::abs(wy - 48)});
                if (margin < 1.0 || std::abs(wz - 1) < 1e-4 || std::abs(wz) < 1e-3)
                    continue; // too close to an edge to call
                Core::Ref<SG::Node> node(new Drawn(std::to_string(index++)));
                node->setPosition(p);
                root->addChild(node);
                if (inside)
                    expected += (expected.empty() ? "" : " ") + node->getName();
            }
    root->updateAll(0.0f);
    SG::CameraCollector collector(camera->getWorldPosition());
    collector.setRoot(root);
    SG::NodeList out;
    collector.collect(out);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(joined(out), expected);
    window.setCamera(nullptr);
}

unsigned char redAt(int x, int y)
{
    unsigned char pixel[4];
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return pixel[0];
}

TEST(SceneRenderGLTest, ModelsAndArrayCopiesOnScreenAndInTheCounters)
{
    SceneWindow window;
    window.setViewportSize(64, 64);
    Core::Ref<SG::Mesh> mesh = SceneTest::square("square", SG::Mesh::Normals);
    mesh->buildBatches();

    // A model: the unit square moved to cover the centre, in the colour set.
    Core::Ref<SG::Model> model(new SG::Model);
    model->setMesh(mesh);
    model->setPosition({-0.5f, -0.5f, 0});
    Core::Ref<SG::Scene> scene = sceneOf({Core::Ref<SG::Node>(model)}, nullptr);
    window.setCamera(nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    window.resetStatistics();
    SG::CameraCollector collector({0, 0, 0});
    scene->render(collector, &window, false);
    EXPECT_EQ(redAt(32, 32), 255);
    EXPECT_EQ(redAt(2, 2), 0);
    EXPECT_EQ(window.getStatistics().models, 1);
    EXPECT_EQ(window.getStatistics().meshDraws, 1);
    EXPECT_EQ(window.getStatistics().triangles, 2);

    // Array copies: counts whose product overflows 32 bits draw the ceiling.
    const struct {
        std::array<int32_t, 3> counts;
        int32_t copies;
    } arrays[] = {{{2, 3, 1}, 6}, {{0, 5, 5}, 0}, {{4, -1, 2}, 0}, {{70000, 70000, 70000}, 1 << 16}};
    for (const auto& a : arrays) {
        SG::Array array;
        array.setMesh(mesh);
        array.setCounts(a.counts);
        window.resetStatistics();
        glPushMatrix();
        array.render(&window);
        glPopMatrix();
        EXPECT_EQ(window.getStatistics().meshDraws, a.copies) << a.counts[0];
        EXPECT_EQ(window.getStatistics().triangles, 2 * a.copies) << a.counts[0];
    }
}

// One pass per light with its kind's program; the later passes keep the
// depth state the first left, so on the same geometry the first shows.
TEST(SceneRenderGLTest, PerPixelLightingPasses)
{
    SceneWindow window;
    window.setViewportSize(64, 64);
    window.addColourProgram("ppl_dirlight.glsl", "1.0, 0.0, 0.0, 1.0");
    window.addColourProgram("ppl_pointlight.glsl", "0.0, 1.0, 0.0, 1.0");
    window.addColourProgram("ppl_spotlight.glsl", "0.0, 0.0, 1.0, 1.0");
    Core::Ref<SG::Mesh> mesh = SceneTest::square("square", SG::Mesh::Normals);
    mesh->buildBatches();
    Core::Ref<SG::Model> model(new SG::Model);
    model->setMesh(mesh);
    model->setPosition({-0.5f, -0.5f, 0});

    const struct {
        std::vector<Core::Ref<SG::Light>> lights;
        int32_t models;
        int red, green;
    } cases[] = {
        {{}, 0, 0, 0},
        {{new SG::PointLight}, 1, 0, 255},
        {{new SG::DirectionalLight, new SG::PointLight}, 2, 255, 0}, // the point light is drawn late
        // No program, lighting on with no GL light: the global ambient only.
        {{new SG::ProjectiveLight}, 1, 10, 10},
    };
    for (const auto& c : cases) {
        Core::Ref<SG::ScenePPL> scene(new SG::ScenePPL);
        Core::Ref<SG::Node> root(new SG::Group);
        root->addChild(model);
        for (const auto& light : c.lights)
            root->addChild(light);
        scene->setRoot(root);
        root->updateAll(0.0f);
        window.setCamera(nullptr);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3f(1, 1, 0);
        window.resetStatistics();
        SG::CameraCollector collector({0, 0, 0});
        scene->render(collector, &window, false);
        unsigned char pixel[4];
        glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(window.getStatistics().models, c.models) << c.lights.size();
        EXPECT_EQ(pixel[0], c.red) << c.lights.size();
        EXPECT_EQ(pixel[1], c.green) << c.lights.size();
        EXPECT_EQ(window.getStateMask(), 0x3FFF);
        EXPECT_FALSE(window.getCurrentGLSLProgram());
        EXPECT_EQ(window.getLightMask(), 0u);
        glDisable(GL_DEPTH_TEST);
    }
}

} // namespace
