// The scene effect: the scene drawn at the track time plus the offset
// through the camera of that time, no GL change without a scene, and the
// bound scene's name written back.
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/FloatVariable.h"
#include "core/ObjectIO.h"
#include "core/StringVariable.h"
#include "effects/EffectCreators.h"
#include "effects/SceneEffect.h"
#include "math/MathCreators.h"
#include "scene/Camera.h"
#include "scene/Group.h"
#include "scene/SceneLibrary.h"
#include "support/KeepDriverLoaded.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One log shared by every Witness and every test through a function-local static; SetUp clears it
// so each test compares only its own entries, whole and in order.
std::vector<std::string>& drawLog()
{
    static std::vector<std::string> log;
    return log;
}

// Collected at the origin; logs each update time and, when drawn, the name
// of the camera the renderer holds.
class Witness : public SG::Node {
public:
    Witness()
    {
        collectable = 1;
        setLocalBounds(Vis::BoundingSphere({0, 0, 0}, 1.0f));
    }
    // The time goes through std::to_string, so 12.5 is logged as "update 12.500000"; the tests
    // build the expected text with the same call so the formats match.
    void update(float time) override { drawLog().push_back("update " + std::to_string(time)); }
    void render(Rend::Renderer* renderer) override
    {
        // The renderer's camera is cast to SG::Node only to read its name; no camera, or one of
        // another type, logs "draw none".
        const auto* camera = dynamic_cast<const SG::Node*>(renderer->getCamera());
        drawLog().push_back("draw " + (camera ? camera->getName() : std::string("none")));
    }
};

// Registers the core, math and effect creators before each test; teardown empties the scene
// library and destroys the registry, so a scene added by addStage is gone before the next test.
class SceneEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::registerCoreCreators();
        Math::registerCreators();
        EFX::registerCreators();
        drawLog().clear();
    }
    void TearDown() override
    {
        SG::SceneLibrary::instance().clear();
        Core::CreatorRegistry::destroy();
    }

    // A scene "stage" whose root is a witness, with cameras scheduled at 0 and 5.
    Core::Ref<SG::Scene> addStage()
    {
        Core::Ref<SG::Scene> scene(new SG::Scene);
        scene->setName("stage");
        Core::Ref<SG::Node> root(new Witness);
        for (const float start : {0.0f, 5.0f}) {
            Core::Ref<SG::Node> camera(new SG::PerspectiveCamera);
            camera->setName("camera at " + std::to_string(int(start)));
            camera->setPosition({0, 0, 10});
            root->addChild(camera);
            // Cameras at 0 and 5 let the draw test tell them apart: a scene time of 12.5 must use
            // "camera at 5", one of 3.5 "camera at 0".
            scene->addCamera(camera, start);
        }
        scene->setRoot(root);
        SG::SceneLibrary::instance().add(scene);
        return scene;
    }

    static void bind(EFX::SceneEffect& effect, const std::string& name)
    {
        // The effect finds its scene by the text of its "Scene" variable; the cast takes for
        // granted that this variable is a StringVariable.
        static_cast<Core::StringVariable&>(*effect.find("Scene")).setValue(name);
    }
};

TEST_F(SceneEffectTest, CreatedByNameWithItsParametersAndWritesTheBoundScenesName)
{
    auto object = Core::CreatorRegistry::instance().create("SceneEffect");
    ASSERT_TRUE(Core::dynamicCast<EFX::SceneEffect>(object));
    std::ostringstream written;
    Core::write(written, object);
    // The comparison takes 12 characters, the 11 of the class name and the terminating zero, so
    // the written object must start with the name followed by a zero byte.
    EXPECT_EQ(written.str().substr(0, 12), std::string("SceneEffect", 12));
    // Registry names are case-sensitive: the lower-case name creates nothing.
    EXPECT_FALSE(Core::CreatorRegistry::instance().create("sceneeffect"));

    EFX::SceneEffect effect;
    const auto scene = effect.find("Scene");
    EXPECT_EQ(scene->getFlag1(), 1);
    EXPECT_EQ(scene->isNotify(), 1);
    EXPECT_EQ(effect.find("Time Offset")->isNotify(), 0);

    Core::Ref<SG::Scene> stage = addStage();
    bind(effect, "stage");
    stage->setName("renamed"); // the bound scene's name is what is written
    std::ostringstream out;
    effect.write(out);
    // Writing replaced the stored text with the current name of the scene the effect resolved, not
    // the name it was bound with.
    EXPECT_EQ(static_cast<Core::StringVariable&>(*effect.find("Scene")).getValue(), "renamed");

    EFX::SceneEffect unbound;
    bind(unbound, "nowhere");
    std::ostringstream empty;
    unbound.write(empty);
    // A name with no scene in the library is written back as an empty string.
    EXPECT_EQ(static_cast<Core::StringVariable&>(*unbound.find("Scene")).getValue(), "");
}

TEST_F(SceneEffectTest, DrawsAtTheOffsetTimeThroughThatTimesCamera)
{
    TestSupport::GLWindow window;
    TestSupport::keepDriverLoaded();
    window.app.resetViewport();
    addStage();
    EFX::SceneEffect effect;
    bind(effect, "stage");
    static_cast<Core::FloatVariable&>(*effect.find("Time Offset")).setValue(2.5f);
    // The later time runs first, showing that after drawing at scene time 12.5 the effect still
    // goes back to the earlier camera.
    for (const float time : {10.0f, 1.0f}) {
        drawLog().clear();
        effect.render(&window.app, time);
        // With the 2.5 offset, 10 becomes 12.5, at or past 5, so "camera at 5"; 1 becomes 3.5, so
        // "camera at 0".
        const std::string camera = time + 2.5f >= 5.0f ? "camera at 5" : "camera at 0";
        EXPECT_EQ(drawLog(), (std::vector<std::string>{"update " + std::to_string(time + 2.5f), "draw " + camera}));
    }
    // After each render the application holds no camera and a light mask of 0, so nothing of the
    // scene stays set on the renderer.
    EXPECT_EQ(window.app.getCamera(), nullptr);
    EXPECT_EQ(window.app.getLightMask(), 0u);
}

// The GL settings the scene effect could change, read in one go and compared bytewise with memcmp.
struct SceneState {
    GLboolean depthTest, colorMaterial, normalize, cull, blend;
    GLint depthFunc, cullFace, frontFace, blendSrc, blendDst, matrixMode;
    float projection[16], modelView[16];

    static SceneState read()
    {
        SceneState s{};
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        s.colorMaterial = glIsEnabled(GL_COLOR_MATERIAL);
        s.normalize = glIsEnabled(GL_NORMALIZE);
        s.cull = glIsEnabled(GL_CULL_FACE);
        s.blend = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
        glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFace);
        glGetIntegerv(GL_FRONT_FACE, &s.frontFace);
        glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
        glGetIntegerv(GL_BLEND_DST, &s.blendDst);
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelView);
        return s;
    }
};

TEST_F(SceneEffectTest, WithoutASceneNothingChanges)
{
    TestSupport::GLWindow window;
    TestSupport::keepDriverLoaded();
    addStage();
    // Settings chosen away from what the scene draw uses, so any change the effect made would show
    // in the comparison.
    glDepthFunc(GL_GREATER);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    glBlendFunc(GL_ONE, GL_ONE);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    const SceneState before = SceneState::read();
    EFX::SceneEffect effect;
    bind(effect, "Stage"); // names are exact
    effect.render(&window.app, 1.0f);
    const SceneState after = SceneState::read();
    // With no scene found, not one setting or matrix changes and the witness is neither updated
    // nor drawn.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_TRUE(drawLog().empty());

    // With a scene the enables come back and the settings for what follows stay.
    bind(effect, "stage");
    effect.render(&window.app, 1.0f);
    const SceneState drawn = SceneState::read();
    EXPECT_EQ(drawn.depthTest, before.depthTest);
    // A drawn scene leaves depth func LEQUAL and alpha blending for what follows, while the depth
    // test enable and the model-view matrix translated by (1, 2, 3) come back as before.
    EXPECT_EQ(drawn.depthFunc, GL_LEQUAL);
    EXPECT_EQ(drawn.blendSrc, GL_SRC_ALPHA);
    EXPECT_EQ(drawn.blendDst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(std::memcmp(drawn.modelView, before.modelView, sizeof before.modelView), 0);
}

} // namespace
