// The bitmap explosion, knife explosion and spline brush on the real driver
// with bad input: pictures of every size and kind, counts out of range,
// values that are not numbers, variables of another kind. None may crash,
// hang or leave a GL error; and the GL state each leaves after rendering.
#include "Libraries.h"
#include "PictureTrack.h"
#include "core/FloatVariable.h"
#include "effects/BitmapExplosionEffect.h"
#include "effects/KnifeExplosionEffect.h"
#include "effects/SplineBrushEffect.h"
#include "image/Image1D.h"
#include "image/PixelFormat.h"
#include "render/GLStateQuery.h"
#include "render/TextureImage.h"
#include "render/TextureLibrary.h"
#include "support/Floats.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace {

using Core::Ref;
using Example::setFloat;
using Example::setInteger;
using Example::setString;
using TestSupport::child;

using TestSupport::kInf;
using TestSupport::kNaN;

// The three effects over a 4 x 3 picture, with a render target whose
// texture is not an image texture.
class Effects {
public:
    // Builds one archive that holds three effects, in the order bitmap, knife, brush. That order
    // gives the child indices 0, 1 and 2 used by the members below.
    static std::string archive()
    {
        Ref<EFX::BitmapExplosionEffect> bitmap(new EFX::BitmapExplosionEffect);
        setString(*bitmap, "Texture", "pic.png");
        setString(*bitmap, "Particle", "white.png");
        Ref<EFX::KnifeExplosionEffect> knife(new EFX::KnifeExplosionEffect);
        setString(*knife, "Texture", "pic.png");
        Ref<EFX::SplineBrushEffect> brush(new EFX::SplineBrushEffect);
        setString(*brush, "Texture", "pic.png");
        setString(*brush, "Brush", "white.png");
        // The lambda adds the resources the effects name: "pic.png" (4 x 3), the 4 x 4 white
        // "white.png", and a 64 x 64 render target "rt".
        return TestSupport::pictureTrack({bitmap, knife, brush}, [](Example::DemoBuilder& demo) {
            demo.addPicture("pic.png", TestSupport::randomColours(4, 3, 5));
            demo.addPicture("white.png", TestSupport::solid(4, 4, {255, 255, 255, 255}));
            demo.addRenderTarget("rt", 64, 64);
        });
    }

    // Members are initialised in declaration order. h is built first, so the three references
    // below can point into its track.
    TestSupport::TrackHarness h{archive()};
    EFX::BitmapExplosionEffect& bitmap = child<EFX::BitmapExplosionEffect>(h, 0);
    EFX::KnifeExplosionEffect& knife = child<EFX::KnifeExplosionEffect>(h, 1);
    EFX::SplineBrushEffect& brush = child<EFX::SplineBrushEffect>(h, 2);

    // Puts a float variable under the key, in place of the one registered.
    static void replaceWithFloat(EFX::Node& node, const std::string& key, float value)
    {
        // Adds a FloatVariable under an existing key. unprepare and then prepare make the effect
        // run preparation again over the new variable. The add and prepare happen inside the
        // setup, so a throw counts as a failed preparation.
        Ref<Core::FloatVariable> other(new Core::FloatVariable);
        other->setName(key);
        other->setValue(value);
        node.add(other);
        node.unprepare();
        node.prepare();
    }
};

// One bad-input scenario. setup mutates the effects after the harness is built, and prepareFails
// is true only when setup is expected to throw std::runtime_error.
struct BadCase {
    const char* name;
    std::function<void(Effects&)> setup;
    float start = 0.0f;     // of the brush's interval, and of the frames drawn
    bool prepareFails = false;
};

// gtest calls this to print a parameter, so failures name the case by its name field.
void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, DrawsWithoutAGLError)
{
    const BadCase& c = GetParam();
    Effects e;
    // The brush's interval is set before setup. For the "at 100 s" cases, the interval starts at
    // 100 and the frames are drawn from 100 on.
    e.brush.setInterval({c.start, 200.0f});
    bool failed = false;
    // Only std::runtime_error is caught here. Any other exception escapes and fails the test
    // outright.
    try {
        c.setup(e);
    } catch (const std::runtime_error&) {
        failed = true;
    }
    EXPECT_EQ(failed, c.prepareFails);
    // Whether or not preparation threw, the particle count must stay within 1 << 20 (1048576).
    EXPECT_LE(e.bitmap.getParticles().size(), size_t{1} << 20);
    // Draws three frames from the case's start, for example 100, 100.5 and 101 when start is 100,
    // and checks for a GL error after each one.
    for (const float dt : {0.0f, 0.5f, 1.0f}) {
        e.h.frame(c.start + dt);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "at " << c.start + dt;
    }
}

// Adds the image under the name "p" and points the bitmap explosion's Texture at it.
void bitmapTexture(Effects& e, Ref<Img::Image> image)
{
    TestSupport::addPicture("p", image);
    setString(e.bitmap, "Texture", "p");
}

// Each pixel gets one constant shifted right by (x + y) % 8 bits, so neighbouring pixels differ.
// For example, pixel (1, 2) uses a shift of 3.
Ref<Img::Image> pattern(int32_t w, int32_t h, int32_t format)
{
    return TestSupport::picture(w, h, format, [](int x, int y) { return 0x9abcdef0u >> ((x + y) % 8); });
}

// start defaults to 0 and prepareFails to false. Only the two "just above the limit" cases expect
// setup to throw, and only the "at 100 s" cases pass a start of 100.
INSTANTIATE_TEST_SUITE_P(Cases, BadInput,
    ::testing::Values(
        BadCase{"one byte per pixel", [](Effects& e) { bitmapTexture(e, pattern(5, 4, Img::Luminance)); }},
        BadCase{"two bytes per pixel",
            [](Effects& e) { bitmapTexture(e, pattern(5, 4, Img::LuminanceAlpha)); }},
        BadCase{"three bytes per pixel", [](Effects& e) { bitmapTexture(e, pattern(5, 4, Img::RGB)); }},
        BadCase{"no pixel data", [](Effects& e) { bitmapTexture(e, pattern(5, 4, 99)); }},
        BadCase{"one-dimensional picture",
            [](Effects& e) {
                // A one-dimensional RGBA image of 8 texels, used as the bitmap explosion's
                // texture.
                Ref<Img::Image1D> line(new Img::Image1D);
                line->allocate(8, Img::RGBA);
                bitmapTexture(e, line);
            }},
        BadCase{"a picture just above the limit",
            [](Effects& e) { bitmapTexture(e, pattern(1025, 1024, 99)); }, 0.0f, true},
        BadCase{"a render target's texture", [](Effects& e) { setString(e.bitmap, "Texture", "rt"); }},
        BadCase{"no particle texture", [](Effects& e) { setString(e.bitmap, "Particle", "none"); }},
        BadCase{"explode and angle not numbers",
            [](Effects& e) {
                // The casts give the initializer list one element type, Node*, so the same change
                // applies to the bitmap and the knife.
                for (EFX::Node* n : {static_cast<EFX::Node*>(&e.bitmap), static_cast<EFX::Node*>(&e.knife)}) {
                    setFloat(*n, "Explode", kNaN);
                    setFloat(*n, "Angle", kNaN);
                }
            }},
        BadCase{"explode and angle infinite",
            [](Effects& e) {
                // Explode is set to positive infinity and Angle to negative infinity on both
                // effects.
                for (EFX::Node* n : {static_cast<EFX::Node*>(&e.bitmap), static_cast<EFX::Node*>(&e.knife)}) {
                    setFloat(*n, "Explode", kInf);
                    setFloat(*n, "Angle", -kInf);
                }
            }},
        BadCase{"knives negative", [](Effects& e) { setInteger(e.knife, "Knives", -7); }},
        BadCase{"knives just above the limit", [](Effects& e) { setInteger(e.knife, "Knives", 257); }, 0.0f, true},
        BadCase{"knives animated",
            [](Effects& e) {
                // The Knives count is driven by the expression "time * 100000". Even with prepare
                // called right after, this case expects setup not to throw.
                Example::animate<Core::IntegerVariable>(e.knife, "Knives", "time * 100000");
                e.knife.prepare();
            }},
        BadCase{"knives of another kind", [](Effects& e) { Effects::replaceWithFloat(e.knife, "Knives", 1e9f); }},
        BadCase{"randomness and gravity not numbers",
            [](Effects& e) {
                setFloat(e.knife, "Randomness", kNaN);
                setFloat(e.knife, "Gravity", kNaN);
                // Explode is set to 0.5 instead of its default of 0, alongside the non-numeric
                // randomness and gravity.
                setFloat(e.knife, "Explode", 0.5f);
            }},
        BadCase{"randomness and gravity infinite",
            [](Effects& e) {
                setFloat(e.knife, "Randomness", kInf);
                setFloat(e.knife, "Gravity", -kInf);
                // Same as the previous case, but with infinite randomness and negatively infinite
                // gravity.
                setFloat(e.knife, "Explode", 0.5f);
            }},
        BadCase{"outline 0", [](Effects& e) { setFloat(e.knife, "Outline", 0.0f); }},
        BadCase{"outline negative", [](Effects& e) { setFloat(e.knife, "Outline", -3.0f); }},
        BadCase{"outline not a number", [](Effects& e) { setFloat(e.knife, "Outline", kNaN); }},
        BadCase{"segments -1", [](Effects& e) { setFloat(e.brush, "Segments", -1.0f); }},
        BadCase{"segments -1 at 100 s", [](Effects& e) { setFloat(e.brush, "Segments", -1.0f); }, 100.0f},
        BadCase{"segments 0", [](Effects& e) { setFloat(e.brush, "Segments", 0.0f); }},
        BadCase{"segments 0 at 100 s", [](Effects& e) { setFloat(e.brush, "Segments", 0.0f); }, 100.0f},
        BadCase{"segments not a number", [](Effects& e) { setFloat(e.brush, "Segments", kNaN); }},
        BadCase{"segments not a number at 100 s", [](Effects& e) { setFloat(e.brush, "Segments", kNaN); }, 100.0f},
        BadCase{"segments infinite", [](Effects& e) { setFloat(e.brush, "Segments", kInf); }},
        BadCase{"segments infinite at 100 s", [](Effects& e) { setFloat(e.brush, "Segments", kInf); }, 100.0f},
        BadCase{"segments 10^7", [](Effects& e) { setFloat(e.brush, "Segments", 1e7f); }},
        BadCase{"segments 10^7 at 100 s", [](Effects& e) { setFloat(e.brush, "Segments", 1e7f); }, 100.0f},
        BadCase{"brush size negative", [](Effects& e) { setFloat(e.brush, "BrushSize", -20.0f); }},
        BadCase{"position of another kind", [](Effects& e) { Effects::replaceWithFloat(e.brush, "Position", 5.0f); }}));

// --- The state each effect leaves --------------------------------------

using StateTest::enabled;
using StateTest::integer;
using StateTest::real;
using StateTest::same;

// The state every effect must leave after render. The matrix mode is model-view, both matrix
// stacks are at depth 1, and blend, line smoothing and 2D texturing are off. Lighting, depth test,
// culling and both matrices must be the same as before the render. Depth and colour writes must be
// on, and the line width must be 1.
std::vector<StateTest::Check> commonChecks()
{
    return {
        integer(GL_MATRIX_MODE, {GL_MODELVIEW}),
        integer(GL_MODELVIEW_STACK_DEPTH, {1}),
        integer(GL_PROJECTION_STACK_DEPTH, {1}),
        enabled(GL_BLEND, false),
        enabled(GL_LINE_SMOOTH, false),
        enabled(GL_TEXTURE_2D, false),
        same(StateTest::How::Enabled, GL_LIGHTING),
        same(StateTest::How::Enabled, GL_DEPTH_TEST),
        same(StateTest::How::Enabled, GL_CULL_FACE),
        integer(GL_DEPTH_WRITEMASK, {1}),
        integer(GL_COLOR_WRITEMASK, {1, 1, 1, 1}),
        real(GL_LINE_WIDTH, {1.0f}),
        same(StateTest::How::Float, GL_MODELVIEW_MATRIX, 16),
        same(StateTest::How::Float, GL_PROJECTION_MATRIX, 16),
    };
}

// Renders the effect on its own after a frame, and checks the state it leaves.
void expectStateAfter(Effects& e, EFX::Node& effect, std::vector<StateTest::Check> checks, const std::string& label)
{
    // The frame runs first. Depth writes are then turned off so that the later check for a depth
    // write mask of 1 can only pass if the effect turns them on itself.
    e.h.frame(1.0f);
    glDepthMask(GL_FALSE); // the effect ends with depth writes on
    // captureSame records the current values for the "same" checks. It must run after the state is
    // set up and before render, or the comparison would use the wrong baseline.
    StateTest::captureSame(checks);
    effect.render(&e.h, 1.0f);
    StateTest::expectAll(checks, label);
}

TEST(ExplosionBrushState, AfterRender)
{
    Effects e;
    // The bitmap and knife explosions must also leave the blend function at GL_ONE, GL_ZERO with
    // the equation GL_FUNC_ADD.
    const auto drawModeReset = [] {
        auto checks = commonChecks();
        checks.push_back(integer(GL_BLEND_SRC, {GL_ONE}));
        checks.push_back(integer(GL_BLEND_DST, {GL_ZERO}));
        checks.push_back(integer(GL_BLEND_EQUATION, {GL_FUNC_ADD}));
        return checks;
    };
    expectStateAfter(e, e.bitmap, drawModeReset(), "bitmap explosion");
    // The knife's state is checked for each outline value, including 0, a negative value, NaN and
    // infinity.
    for (const float outline : {2.0f, 0.0f, -1.0f, kNaN, kInf}) {
        setFloat(e.knife, "Outline", outline);
        expectStateAfter(e, e.knife, drawModeReset(), "knife explosion, outline " + std::to_string(outline));
    }
    // The brush's last blend function stays; its enable is restored.
    auto brushChecks = commonChecks();
    // The brush is expected to leave the blend function at GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA.
    brushChecks.push_back(integer(GL_BLEND_SRC, {GL_ONE_MINUS_DST_ALPHA}));
    brushChecks.push_back(integer(GL_BLEND_DST, {GL_DST_ALPHA}));
    expectStateAfter(e, e.brush, brushChecks, "spline brush");
}

// Colour alpha or Scale not above 0, or no particle texture: the bitmap
// explosion returns before touching any GL state.
TEST(ExplosionBrushState, BitmapExplosionThatDrawsNothingTouchesNothing)
{
    Effects e;
    // Every check here is a "same" check, so any change the render makes to these enables, blend
    // factors, the depth mask, the matrix mode, the 2D texture binding or the projection fails the
    // case.
    const auto untouched = [] {
        std::vector<StateTest::Check> checks;
        for (GLenum capability : {GL_BLEND, GL_LIGHTING, GL_DEPTH_TEST, GL_CULL_FACE, GL_TEXTURE_2D})
            checks.push_back(same(StateTest::How::Enabled, capability));
        for (GLenum name : {GL_BLEND_SRC, GL_BLEND_DST, GL_DEPTH_WRITEMASK, GL_MATRIX_MODE, GL_TEXTURE_BINDING_2D})
            checks.push_back(same(StateTest::How::Integer, name));
        checks.push_back(same(StateTest::How::Float, GL_PROJECTION_MATRIX, 16));
        return checks;
    };
    // The changes build on one another because each stays in place for the later cases. That is
    // why "scale 0" restores an alpha of 1 and "no particle texture" restores a scale of 1, so
    // each case has a single cause.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"colour alpha 0", [&] { Example::setVector4(e.bitmap, "Color", 1.0f, 1.0f, 1.0f, 0.0f); }},
        {"colour alpha not a number", [&] { Example::setVector4(e.bitmap, "Color", 1.0f, 1.0f, 1.0f, kNaN); }},
        {"scale 0", [&] {
             Example::setVector4(e.bitmap, "Color", 1.0f, 1.0f, 1.0f, 1.0f);
             setFloat(e.bitmap, "Scale", 0.0f);
         }},
        {"scale negative", [&] { setFloat(e.bitmap, "Scale", -1.0f); }},
        {"no particle texture", [&] {
             setFloat(e.bitmap, "Scale", 1.0f);
             setString(e.bitmap, "Particle", "none");
         }},
    };
    for (const auto& [label, change] : cases) {
        change();
        e.h.frame(1.0f);
        // Blending on, an unusual blend function and depth writes off give the effect state it
        // would visibly change if it touched anything.
        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        auto checks = untouched();
        StateTest::captureSame(checks);
        e.bitmap.render(&e.h, 1.0f);
        StateTest::expectAll(checks, label);
        // Depth writes are turned back on before the next case's frame.
        glDepthMask(GL_TRUE);
    }
}

} // namespace
