// The tunnel and the tentacle drawn by the application on the real driver:
// where their pixels land, the depth and other GL state they leave, and bad
// parameter values that must draw without a GL error.
#include "core/CreatorRegistry.h"
#include "core/StringVariable.h"
#include "effects/TentacleEffect.h"
#include "effects/TunnelEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "render/GLStateQuery.h"
#include "render/TextureLibrary.h"
#include "support/TrackHarness.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Core::Ref;
using Example::setChoice;
using Example::setFloat;
using Example::setInteger;
using Example::setString;
using Example::setVector2;
using TestSupport::describe;
using TestSupport::Pixel;

// Runs a test's action when the render walk reaches it: before and after
// the effects, in the frame the application draws.
class FrameHook : public EFX::Node {
public:
    // The hook builds nothing.
    void prepare() override {}
    void unprepare() override {}
    // Placed first and last among the track's children, the hook runs its action before and after
    // the effects in the same render walk.
    void render(Rend::Renderer*, float) override
    {
        if (action)
            action();
    }
    // Tests set this between frames; left empty, render does nothing.
    std::function<void()> action;
};

// A width x height RGB picture, 3 bytes per pixel row by row, whose colour depends only on x.
Example::Picture filled(int width, int height, const std::function<std::array<uint8_t, 3>(int x)>& colour)
{
    Example::Picture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto c = colour(x);
            p.pixels.insert(p.pixels.end(), c.begin(), c.end());
        }
    return p;
}

// Red in the left half, green in the right.
Example::Picture halves()
{
    return filled(64, 64, [](int x) { return x < 32 ? std::array<uint8_t, 3>{255, 0, 0} : std::array<uint8_t, 3>{0, 255, 0}; });
}

// The interval covers every frame time used here, and the white texture makes the walls bright
// against the dark opening.
Ref<EFX::TunnelEffect> tunnel()
{
    Ref<EFX::TunnelEffect> t(new EFX::TunnelEffect);
    t->setInterval({0.0f, 100.0f});
    setString(*t, "Texture", "white.png");
    return t;
}

Ref<EFX::TentacleEffect> tentacle()
{
    Ref<EFX::TentacleEffect> t(new EFX::TentacleEffect);
    // The interval starts at 0.9 s, so frames at 0.5 s leave the tentacle out of the walk.
    t->setInterval({0.9f, 100.0f});
    setString(*t, "Texture", "halves.png");
    setChoice(*t, "DrawMode", "src");
    return t;
}

// An archive whose track holds a hook, the effects, and a hook.
std::string hookedArchive(const std::vector<Ref<EFX::Node>>& effects)
{
    // The archive holds FrameHook nodes, so the class must be registered by name for the archive
    // to be read back.
    Core::CreatorRegistry::instance().registerClass<FrameHook>("FrameHook");
    Example::DemoBuilder demo;
    demo.addPicture("white.png", filled(16, 16, [](int) { return std::array<uint8_t, 3>{255, 255, 255}; }));
    demo.addPicture("halves.png", halves());
    Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 100.0f});
    // Each hook spans every frame time used, so it runs in every frame.
    auto hook = [] {
        Ref<FrameHook> h(new FrameHook);
        h->setInterval({0.0f, 100.0f});
        return h;
    };
    // Children are hook, effects, hook: the effects sit at indices 1 onward, as child<...>(h, 1)
    // and child<...>(h, 2) assume.
    track->addChild(hook());
    for (const auto& effect : effects)
        track->addChild(effect);
    track->addChild(hook());
    demo.setTrack(track);
    return demo.bytes();
}

FrameHook& lastHook(TestSupport::TrackHarness& h)
{
    // The closing hook is the track's last child.
    return child<FrameHook>(h, h.getTrack()->getChildren().size() - 1);
}

// All three channels below 16; bright below asks for all three above 100.
bool dark(const Pixel& p)
{
    return p[0] < 16 && p[1] < 16 && p[2] < 16;
}

bool bright(const Pixel& p)
{
    return p[0] > 100 && p[1] > 100 && p[2] > 100;
}

// --- Tunnel ---------------------------------------------------------------

class TunnelFrameTest : public ::testing::Test {
protected:
    // With both wave amplitudes 0 the tunnel's radius stays at 10, so the far opening is a circle.
    static Ref<EFX::Node> still()
    {
        auto t = tunnel();
        setFloat(*t, "Linear Amplitude", 0.0f);
        setFloat(*t, "Circular Amplitude", 0.0f);
        return t;
    }

    // Declared before effect, so the harness is built before effect looks up its child.
    TestSupport::TrackHarness h{hookedArchive({still()}), 1024, 768};
    EFX::TunnelEffect& effect = child<EFX::TunnelEffect>(h, 1);
};

TEST_F(TunnelFrameTest, FarOpeningIsACircleAboutTheCentre)
{
    // Loading prepared twice: one grid.
    EXPECT_EQ(effect.getVertices().size(), 4096u);
    EXPECT_EQ(effect.getIndices().size(), 16128u);

    // The last ring, radius 10 at depth 98.4375, seen through a 45-degree
    // field of view on a screen 768 pixels high.
    const double radius = (10.0 / 98.4375) / std::tan(22.5 * std::numbers::pi / 180.0) * 384.0;
    EXPECT_NEAR(radius, 94.18, 0.01);
    // The projection the radius above assumes, 45 degrees and aspect 1024 / 768, built on a pushed
    // matrix so the GL stacks are left as they were.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(45.0, 4.0f / 3.0f, 0.1f, 110.0f);
    GLdouble projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    const GLint viewport[4] = {0, 0, 1024, 768};
    GLdouble x = 0, y = 0, z = 0;
    // gluLookAt from the origin down +z mirrors x: (-1, 0, 0) lands on the right.
    GLdouble lookAt[16];
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(0, 0, 0, 0, 0, 1, 0, 1, 0);
    glGetDoublev(GL_MODELVIEW_MATRIX, lookAt);
    glPopMatrix();
    // The last ring's point (10, 0) must land one radius from the centre column and on the centre
    // row.
    ASSERT_TRUE(gluProject(10.0, 0.0, 98.4375, lookAt, projection, viewport, &x, &y, &z));
    EXPECT_NEAR(std::fabs(x - 512.0), radius, 0.01);
    EXPECT_NEAR(y, 384.0, 0.01);

    // The opening turns over time but stays a circle of the same size, so the same 24 points, 15
    // degrees apart, hold at both times.
    for (float time : {1.0f, 7.0f}) {
        h.frame(time);
        for (int k = 0; k < 24; ++k) {
            const double a = 2.0 * std::numbers::pi * k / 24.0;
            const auto at = [&](double r) {
                return h.pixel(static_cast<int>(std::floor(512.0 + r * std::cos(a))),
                    static_cast<int>(std::floor(384.0 + r * std::sin(a))));
            };
            // Just inside the radius and at half of it the view runs through the far end and stays
            // dark; just outside it and at 300 pixels it lands on the white wall.
            EXPECT_TRUE(dark(at(radius - 3.0))) << time << " s, angle " << k << ": " << describe(at(radius - 3.0));
            EXPECT_TRUE(dark(at(radius * 0.5))) << time << " s, angle " << k;
            EXPECT_TRUE(bright(at(radius + 3.0))) << time << " s, angle " << k << ": " << describe(at(radius + 3.0));
            EXPECT_TRUE(bright(at(300.0))) << time << " s, angle " << k;
        }
    }
}

TEST_F(TunnelFrameTest, DepthTestByDrawModeAndTheDepthStateLeftSet)
{
    const struct {
        const char* mode;
        bool testBefore;
    } cases[] = {{"additive", false}, {"additive", true}, {"src over", false}, {"src over", true}};
    for (const auto& c : cases) {
        setChoice(effect, "DrawMode", c.mode);
        // The additive choice reads back as draw mode 9.
        const bool additive = effect.getDrawMode() == 9;
        // Depth 0 with LEQUAL fails for every fragment farther than the near plane, and the ALWAYS
        // func and the cleared write mask set here are replaced by the effect's own.
        child<FrameHook>(h, 0).action = [&] {
            // Depth 0 everywhere: a tested draw passes nowhere.
            glClearDepth(0.0);
            glClear(GL_DEPTH_BUFFER_BIT);
            glClearDepth(1.0);
            c.testBefore ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
            glDepthMask(GL_FALSE);
            glDepthFunc(GL_ALWAYS);
        };
        // The depth test is left as it was before; the write mask stays off for additive and on
        // otherwise; the func is left at LEQUAL.
        std::vector<StateTest::Check> after = {
            StateTest::enabled(GL_DEPTH_TEST, c.testBefore),
            StateTest::integer(GL_DEPTH_WRITEMASK, {additive ? 0.0f : 1.0f}),
            StateTest::integer(GL_DEPTH_FUNC, {GL_LEQUAL}),
        };
        const std::string label = std::string(c.mode) + (c.testBefore ? ", test on" : ", test off");
        lastHook(h).action = [&] { StateTest::expectAll(after, label); };
        h.frame(1.0f);
        // Every mode but additive turns the depth test on itself, so it draws nothing and the wall
        // stays dark; additive is tested only when the test was already on.
        const bool tested = !additive || c.testBefore;
        // 300 pixels right of the centre, a point that FarOpeningIsACircleAboutTheCentre finds on
        // the bright wall.
        const Pixel wall = h.pixel(812, 384);
        EXPECT_EQ(dark(wall), tested) << label << ": " << describe(wall);
    }
}

// --- Tentacle -------------------------------------------------------------

struct ChainCase {
    float x, y;      // Position
    float direction; // radians
    float dx, dy;    // one joint along the chain, on the screen
};

// gtest prints each parameter with this in test names and failure messages.
void PrintTo(const ChainCase& c, std::ostream* os)
{
    *os << "from (" << c.x << ", " << c.y << ") at " << c.direction << " rad";
}

class TentacleFrameTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(TentacleFrameTest, QuadsAndOutlinesWhereTheLayoutPutsThem)
{
    const ChainCase c = GetParam();
    auto chain = tentacle();
    // Four joints over a length of 400 put a joint every 100 units; equal start and end sizes make
    // every quad 40 x 40.
    setInteger(*chain, "Num. Joints", 4);
    setFloat(*chain, "Length", 400.0f);
    setFloat(*chain, "Start Size", 40.0f);
    setFloat(*chain, "End Size", 40.0f);
    setVector2(*chain, "Position", c.x, c.y);
    setFloat(*chain, "Direction", c.direction);
    // The effector on the chain's axis: nothing turns.
    setVector2(*chain, "Effector", c.x + 200.0f * c.dx, c.y + 200.0f * c.dy);
    // The frame at 1 s is inside the tentacle's interval from 0.9 s.
    TestSupport::TrackHarness h(hookedArchive({chain}), 640, 480);
    h.frame(1.0f);

    // Joint k is a 40 x 40 quad from 100 k along the chain: red where its
    // texture's s is below a half, green above; 20 units of gap follow it.
    // The outline runs along the quad's edges; pixels 4 units off them are
    // clear of it.
    const auto at = [&](float along, float across) {
        return h.pixel(static_cast<int>(std::floor(c.x + along * c.dx - across * c.dy)),
            static_cast<int>(std::floor(c.y + along * c.dy + across * c.dx)));
    };
    for (int k = 0; k < 4; ++k) {
        const float start = 100.0f * static_cast<float>(k);
        // At 8 and 32 units along, s is 0.2 and 0.8: red and green. Half a unit across keeps the
        // sample off the axis.
        const Pixel red = at(start + 8.0f, 0.5f);
        const Pixel green = at(start + 32.0f, 0.5f);
        EXPECT_TRUE(red[0] > 200 && red[1] < 40 && red[2] < 40) << "joint " << k << ": " << describe(red);
        EXPECT_TRUE(green[0] < 40 && green[1] > 200 && green[2] < 40) << "joint " << k << ": " << describe(green);
        // 16 across is within the half-width of 20; 24 either way is outside the quad.
        EXPECT_FALSE(dark(at(start + 20.0f, 16.0f))) << "joint " << k << " inside its side";
        EXPECT_TRUE(dark(at(start + 20.0f, 24.0f))) << "joint " << k << " beyond its side";
        EXPECT_TRUE(dark(at(start + 20.0f, -24.0f))) << "joint " << k << " beyond its other side";
        // 60 along falls in the gap between joint k's quad, ending at 40, and the next one at 100.
        EXPECT_TRUE(dark(at(start + 60.0f, 0.5f))) << "joint " << k << " gap";
        // The outline on the quad's far edge, drawn 2 pixels wide.
        EXPECT_FALSE(dark(at(start + 40.0f, 10.5f))) << "joint " << k << " outline";
    }

    // The texture is clamped.
    auto texture = Rend::TextureLibrary::instance().find("halves.png");
    glBindTexture(GL_TEXTURE_2D, texture->getId());
    GLint wrap[2] = {};
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap[0]);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap[1]);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(wrap[0], GL_CLAMP);
    EXPECT_EQ(wrap[1], GL_CLAMP);
}

INSTANTIATE_TEST_SUITE_P(Directions, TentacleFrameTest,
    ::testing::Values(ChainCase{100.0f, 240.0f, 0.0f, 1.0f, 0.0f},            // along +x
        ChainCase{320.0f, 450.0f, std::numbers::pi_v<float> / 2.0f, 0.0f, -1.0f})); // up the screen

// --- Both: the state they leave and bad values ------------------------------

class BothFrameTest : public ::testing::Test {
protected:
    // Tunnel at child 1 and tentacle at child 2, between the two hooks.
    TestSupport::TrackHarness h{hookedArchive({tunnel(), tentacle()}), 320, 240};
    EFX::TunnelEffect& tube = child<EFX::TunnelEffect>(h, 1);
    EFX::TentacleEffect& arm = child<EFX::TentacleEffect>(h, 2);
};

TEST_F(BothFrameTest, StateAfterRender)
{
    using StateTest::How;
    // Each capability is switched off, then on, before the effects, and must be found the same
    // afterwards.
    for (bool on : {false, true}) {
        const GLenum toggled[] = {GL_LIGHTING, GL_CULL_FACE, GL_DEPTH_TEST, GL_LINE_SMOOTH, GL_BLEND};
        std::vector<StateTest::Check> checks = {
            StateTest::enabled(GL_VERTEX_ARRAY, false),
            StateTest::enabled(GL_NORMAL_ARRAY, false),
            StateTest::enabled(GL_TEXTURE_COORD_ARRAY, false),
            StateTest::enabled(GL_COLOR_ARRAY, false),
            StateTest::enabled(GL_TEXTURE_2D, false),
            StateTest::same(How::Integer, GL_MODELVIEW_STACK_DEPTH),
            StateTest::same(How::Integer, GL_PROJECTION_STACK_DEPTH),
            StateTest::integer(GL_MATRIX_MODE, {GL_MODELVIEW}),
            StateTest::integer(GL_DEPTH_WRITEMASK, {1.0f}),
            StateTest::integer(GL_DEPTH_FUNC, {GL_LEQUAL}),
            StateTest::integer(GL_BLEND_SRC, {GL_ONE}),
            StateTest::integer(GL_BLEND_DST, {GL_ZERO}),
            StateTest::real(GL_LINE_WIDTH, {1.0f}),
        };
        for (GLenum capability : toggled)
            checks.push_back(StateTest::same(How::Enabled, capability));
        child<FrameHook>(h, 0).action = [&] {
            for (GLenum capability : toggled)
                on ? glEnable(capability) : glDisable(capability);
            // The same() checks record their values here, after the toggling, so the closing hook
            // compares against the state the effects were given.
            StateTest::captureSame(checks);
        };
        lastHook(h).action = [&] { StateTest::expectAll(checks, on ? "enabled before" : "disabled before"); };
        // At 0.5 s only the tunnel is active; at 1 and 2 s both are.
        for (float time : {0.5f, 1.0f, 2.0f})
            h.frame(time);
    }
}

enum class Kind { Float, Integer, Vector2, String };

// x is the float value, the truncated integer or the vector's x; y is used only by vectors. String
// kinds use neither.
struct BadValue {
    int effect; // 1 the tunnel, 2 the tentacle
    const char* key;
    Kind kind;
    float x, y = 0.0f;
};

// The string kind always holds "7" whatever the key: a variable of the wrong kind for an effect
// that reads a number or a vector.
Ref<Core::Variable> variableOf(const BadValue& b)
{
    Ref<Core::Variable> v;
    switch (b.kind) {
    case Kind::Float: {
        Ref<Core::FloatVariable> f(new Core::FloatVariable);
        f->setValue(b.x);
        v = f;
        break;
    }
    case Kind::Integer: {
        Ref<Core::IntegerVariable> i(new Core::IntegerVariable);
        i->setValue(static_cast<int32_t>(b.x));
        v = i;
        break;
    }
    case Kind::Vector2: {
        Ref<Core::Vector2Variable> p(new Core::Vector2Variable);
        p->setValue(Math::Vector2{b.x, b.y});
        v = p;
        break;
    }
    case Kind::String: {
        Ref<Core::StringVariable> s(new Core::StringVariable);
        s->setValue("7");
        v = s;
        break;
    }
    }
    // The name makes the effect's add take the place of its variable of that key.
    v->setName(b.key);
    return v;
}

TEST_F(BothFrameTest, BadValuesDrawWithoutAGLError)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const BadValue cases[] = {
        {1, "Rows", Kind::Integer, 0}, {1, "Rows", Kind::Integer, 1}, {1, "Rows", Kind::Integer, -5},
        {1, "Rows", Kind::Integer, 16384}, // with 64 columns: the largest grid
        {1, "Cols", Kind::Integer, 0}, {1, "Cols", Kind::Integer, 1}, {1, "Cols", Kind::Integer, -64},
        {1, "Length", Kind::Float, 0.0f}, {1, "Length", Kind::Float, -100.0f}, {1, "Length", Kind::Float, nan},
        {1, "Length", Kind::Float, inf}, {1, "Speed", Kind::Float, nan}, {1, "Speed", Kind::Float, inf},
        {1, "Rotation", Kind::Float, nan}, {1, "Rotation", Kind::Float, -inf},
        {1, "Frequency X", Kind::Float, inf}, {1, "Linear Amplitude", Kind::Float, nan},
        {1, "Circular Frequency", Kind::Float, -inf}, {1, "Circular Speed", Kind::Float, nan},
        {1, "Param 4", Kind::Float, inf}, {1, "Position", Kind::Vector2, nan, 1.0f},
        {1, "Z Position", Kind::Float, inf}, {1, "Rows", Kind::String, 0}, {1, "Length", Kind::String, 0},
        {2, "Num. Joints", Kind::Integer, 0}, {2, "Num. Joints", Kind::Integer, -3},
        {2, "Num. Joints", Kind::Integer, 4096}, {2, "Num. Iterations", Kind::Integer, -1},
        {2, "Num. Iterations", Kind::Integer, 1 << 30}, {2, "Max. Change", Kind::Float, nan},
        {2, "Max. Change", Kind::Float, inf}, {2, "Min. Angle", Kind::Float, nan},
        {2, "Max. Angle", Kind::Float, inf}, {2, "Min. Angle", Kind::Float, 1.0f},
        {2, "Effector", Kind::Vector2, nan, nan}, {2, "Effector", Kind::Vector2, inf, -inf},
        {2, "Position", Kind::Vector2, nan, 0.0f}, {2, "Direction", Kind::Float, inf},
        {2, "Length", Kind::Float, nan}, {2, "Start Size", Kind::Float, inf},
        {2, "Effector", Kind::String, 0}, {2, "Num. Joints", Kind::String, 0},
    };
    GLenum error = GL_NO_ERROR;
    // Read once both effects have drawn in the frame; glGetError also clears the flag it returns.
    lastHook(h).action = [&] { error = glGetError(); };
    for (const BadValue& b : cases) {
        EFX::Effect& effect = b.effect == 1 ? static_cast<EFX::Effect&>(tube) : static_cast<EFX::Effect&>(arm);
        // Kept so that each case starts from the effect's original value.
        const Ref<Core::Variable> original = effect.find(b.key);
        // As a notify-flagged change does: unprepare, then prepare.
        effect.add(variableOf(b));
        effect.unprepare();
        effect.prepare();
        for (float time : {0.5f, 1.0f, 2.0f}) {
            h.frame(time);
            // Checked after every frame, so an error is tied to the case and time that raised it.
            EXPECT_EQ(error, GLenum(GL_NO_ERROR)) << b.key << " " << b.x << " at " << time;
        }
        // Restored and rebuilt before the next case.
        effect.add(original);
        effect.unprepare();
        effect.prepare();
    }
    // A last frame after every restore: both effects are back to their default sizes.
    h.frame(1.0f);
    EXPECT_EQ(tube.getVertices().size(), 4096u);
    EXPECT_EQ(arm.getJoints().size(), 8u);
}

} // namespace
