// The draw-mode functions on the real driver: the blend state they leave, and
// image effects drawn by the application in every mode against the CPU model
// of the blend table; the window has destination alpha.
#include "BlendModel.h"
#include "effects/DrawMode.h"
#include "effects/ImageEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "render/Extensions.h"
#include "support/KeepDriverLoaded.h"
#include "support/RendererHarness.h"
#include "support/TrackHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TestSupport::RGBA;

// Turns 0 to 255 byte values into the 0 to 1 floats the blend model and the colour variables take;
// for example 128 becomes about 0.502, and 255 becomes exactly 1.
RGBA bytes(int r, int g, int b, int a)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

// Gives each test its own window, and resets the matrices and the blend state to blending off,
// factors ONE and ZERO, and the add equation. The assertions below compare against that starting
// state.
class DrawModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::keepDriverLoaded();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        // Resetting the equation matters because the pass steps change it: PassStates ends with
        // reverse subtract.
        glBlendEquationEXT(GL_FUNC_ADD_EXT);
    }

    static GLint integer(GLenum name)
    {
        // Starts at 0, so a query that writes nothing reads as 0 rather than as garbage.
        GLint v = 0;
        glGetIntegerv(name, &v);
        return v;
    }

    TestSupport::GLWindow window;
};

TEST_F(DrawModeTest, EveryModeDrawsTheModelsNumberOfTimes)
{
    for (int mode = 0; mode < EFX::kDrawModeCount; ++mode) {
        int draws = 0;
        // The count of callbacks for each mode must equal the length of the model's list of draws
        // for that mode.
        EFX::drawInMode(mode, [&] { ++draws; });
        EXPECT_EQ(draws, static_cast<int>(TestSupport::modelDraws(mode).size())) << "mode " << mode;
    }
}

// Two full-screen image effects over the frame cleared to (0, 0, 0, 1): the
// first lays down the destination exactly ("src in": DST_ALPHA, ZERO), the
// second draws the source in the mode under test.
TEST(DrawModeFrameTest, EveryModeMatchesTheModelWithinOneStep)
{
    // The builder lives in an inner scope, so only the archive bytes reach the harness.
    std::string archive;
    {
        Example::DemoBuilder demo;
        Core::Ref<EFX::Track> track(new EFX::Track);
        track->setInterval({0.0f, 10.0f});
        // Children keep the order they are added in: the "src in" effect is child 0, the
        // destination, and the "src over" effect is child 1, the source.
        for (const char* mode : {"src in", "src over"}) {
            Core::Ref<EFX::ImageEffect> image(new EFX::ImageEffect);
            image->setInterval({0.0f, 10.0f});
            Example::setInteger(*image, "Width", 640);
            Example::setInteger(*image, "Height", 480);
            Example::setChoice(*image, "DrawMode", mode);
            track->addChild(image);
        }
        demo.setTrack(track);
        archive = demo.bytes();
    }
    TestSupport::TrackHarness h(archive);
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    // The expected alpha depends on the stored destination alpha, so the comparison within one
    // step needs 8 bits; for example 153/255.
    ASSERT_EQ(alphaBits, 8);
    // Without both extensions the modes leave blending as it was (see the fallback test), so the
    // model would not apply.
    ASSERT_TRUE(Rend::extensions().EXT_blend_minmax && Rend::extensions().EXT_blend_subtract);
    auto& destination = dynamic_cast<EFX::ImageEffect&>(*h.getTrack()->getChildren()[0]);
    auto& source = dynamic_cast<EFX::ImageEffect&>(*h.getTrack()->getChildren()[1]);
    auto& modes = Example::variable<Core::EnumVariable>(source, "DrawMode");

    const struct {
        RGBA source;
        RGBA destination;
    } pairs[] = {
        {bytes(179, 77, 128, 102), bytes(51, 128, 204, 153)},
        {bytes(200, 240, 10, 200), bytes(230, 25, 100, 255)},
        {bytes(20, 160, 255, 255), bytes(240, 90, 0, 0)},
    };
    for (const auto& pair : pairs) {
        const RGBA& d = pair.destination;
        const RGBA& s = pair.source;
        Example::setVector4(destination, "Color", d[0], d[1], d[2], d[3]);
        Example::setVector4(source, "Color", s[0], s[1], s[2], s[3]);
        for (int mode = 0; mode < EFX::kDrawModeCount; ++mode) {
            // Selects the enumerator by index, and the next line checks that the index is the mode
            // the effect reports. The model is then asked about the mode that was actually drawn.
            modes.setValue(modes.getEnumerators()[static_cast<size_t>(mode)].first);
            ASSERT_EQ(source.getDrawMode(), mode);
            h.frame(1.0f);
            const auto p = h.pixel(320, 240);
            const RGBA want = TestSupport::modelResult(mode, s, d);
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(p[c], want[c] * 255.0f, 1.01f) << "mode " << mode << " channel " << c;
        }
    }
}

TEST_F(DrawModeTest, ApplyAndResetLeaveTheBlendState)
{
    // Mode 0 is plain alpha blending: SRC_ALPHA and ONE_MINUS_SRC_ALPHA with the add equation.
    EFX::applyDrawMode(0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_EQUATION_EXT), GL_FUNC_ADD_EXT);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);

    // Some channels are masked off first, so the check below shows that reset re-enables writes to
    // all four.
    glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
    EFX::resetDrawMode(0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_EQUATION_EXT), GL_FUNC_ADD_EXT);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ZERO);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);

    // "hard light" and values outside the list: blending on, factors kept.
    for (int mode : {23, 27, -1}) {
        // Non-default factors and blending off before each apply show that apply turns blending on
        // without touching the factors.
        glBlendFunc(GL_DST_ALPHA, GL_ONE);
        glDisable(GL_BLEND);
        EFX::applyDrawMode(mode);
        EXPECT_TRUE(glIsEnabled(GL_BLEND)) << mode;
        EXPECT_EQ(integer(GL_BLEND_SRC), GL_DST_ALPHA) << mode;
        EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE) << mode;
        EXPECT_FALSE(EFX::drawModeNeedsPasses(mode));
    }
}

TEST_F(DrawModeTest, PassStates)
{
    // The two passes give src + dst - src*dst. The first computes dst*1 - src*dst, and the second
    // adds src*1. With src 0.5 and dst 0.4 the first leaves 0.2 and the second gives 0.7.
    EFX::applyDrawMode(6);
    EFX::applyDrawModeFirstPass(6);
    EXPECT_EQ(integer(GL_BLEND_EQUATION_EXT), GL_FUNC_REVERSE_SUBTRACT_EXT);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_DST_COLOR);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
    EFX::applyDrawModeSecondPass(6);
    EXPECT_EQ(integer(GL_BLEND_EQUATION_EXT), GL_FUNC_ADD_EXT);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);

    // Overlay: the maximum of the apply step never reaches a draw.
    EFX::applyDrawMode(20);
    EXPECT_EQ(integer(GL_BLEND_EQUATION_EXT), GL_MAX_EXT);
    EFX::applyDrawModeFirstPass(20);
    EXPECT_EQ(integer(GL_BLEND_EQUATION_EXT), GL_FUNC_ADD_EXT);
    EFX::applyDrawModeSecondPass(20);
    EXPECT_EQ(integer(GL_BLEND_EQUATION_EXT), GL_FUNC_REVERSE_SUBTRACT_EXT);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_ONE_MINUS_DST_COLOR);

    // Pass steps of a one-draw mode change nothing.
    glBlendFunc(GL_DST_ALPHA, GL_ONE);
    // Mode 1 draws once, so its pass steps must leave the DST_ALPHA and ONE factors set just
    // above.
    EFX::applyDrawModeFirstPass(1);
    EFX::applyDrawModeSecondPass(1);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_DST_ALPHA);
}

} // namespace
