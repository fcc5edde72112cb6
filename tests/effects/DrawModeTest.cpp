// The draw-mode functions on the real driver, against the CPU model of the
// blend table; the window has destination alpha.
#include "BlendModel.h"
#include "effects/DrawMode.h"
#include "render/Extensions.h"
#include "support/KeepDriverLoaded.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TestSupport::RGBA;

void fullQuad(const RGBA& c)
{
    glColor4f(c[0], c[1], c[2], c[3]);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
}

RGBA bytes(int r, int g, int b, int a)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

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
        glBlendEquationEXT(GL_FUNC_ADD_EXT);
    }

    // The pixel after drawing `destination` plainly and `source` in the mode.
    RGBA drawn(int mode, const RGBA& source, const RGBA& destination, int* draws = nullptr)
    {
        fullQuad(destination);
        int count = 0;
        EFX::drawInMode(mode, [&] {
            ++count;
            fullQuad(source);
        });
        if (draws)
            *draws = count;
        const auto p = window.readPixels(10, 10, 1, 1);
        return bytes(p[0], p[1], p[2], p[3]);
    }

    static GLint integer(GLenum name)
    {
        GLint v = 0;
        glGetIntegerv(name, &v);
        return v;
    }

    TestSupport::GLWindow window;
};

TEST_F(DrawModeTest, EveryModeMatchesTheModelWithinOneStep)
{
    ASSERT_EQ(integer(GL_ALPHA_BITS), 8);
    ASSERT_TRUE(Rend::extensions().EXT_blend_minmax && Rend::extensions().EXT_blend_subtract);
    const struct {
        RGBA source;
        RGBA destination;
    } pairs[] = {
        {bytes(179, 77, 128, 102), bytes(51, 128, 204, 153)},
        {bytes(200, 240, 10, 200), bytes(230, 25, 100, 255)},
        {bytes(20, 160, 255, 255), bytes(240, 90, 0, 0)},
    };
    for (int mode = 0; mode < EFX::kDrawModeCount; ++mode) {
        for (const auto& pair : pairs) {
            int draws = 0;
            const RGBA got = drawn(mode, pair.source, pair.destination, &draws);
            const RGBA want = TestSupport::modelResult(mode, pair.source, pair.destination);
            EXPECT_EQ(draws, static_cast<int>(TestSupport::modelDraws(mode).size())) << "mode " << mode;
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(got[c] * 255.0f, want[c] * 255.0f, 1.01f) << "mode " << mode << " channel " << c;
        }
    }
}

TEST_F(DrawModeTest, ApplyAndResetLeaveTheBlendState)
{
    EFX::applyDrawMode(0);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_EQUATION_EXT), GL_FUNC_ADD_EXT);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);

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
    EFX::applyDrawModeFirstPass(1);
    EFX::applyDrawModeSecondPass(1);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_DST_ALPHA);
}

} // namespace
