// Runs with the blend-equation extensions switched off in the driver (set by
// the build for this program): the draw modes leave blending as it was.
#include "effects/DrawMode.h"
#include "render/Extensions.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

namespace {

TEST(DrawModeFallback, ApplyAndResetDoNothingTwoDrawModesStillDrawTwice)
{
    TestSupport::GLWindow window;
    ASSERT_FALSE(Rend::extensions().EXT_blend_minmax);
    ASSERT_FALSE(Rend::extensions().EXT_blend_subtract);
    glDisable(GL_BLEND);
    glBlendFunc(GL_DST_ALPHA, GL_ONE);
    for (int mode = 0; mode < EFX::kDrawModeCount; ++mode) {
        int draws = 0;
        EFX::drawInMode(mode, [&] { ++draws; });
        EXPECT_EQ(draws, EFX::drawModeNeedsPasses(mode) ? 2 : 1) << mode;
        EXPECT_FALSE(glIsEnabled(GL_BLEND)) << mode;
        GLint source = 0;
        GLint destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(source, GL_DST_ALPHA) << mode;
        EXPECT_EQ(destination, GL_ONE) << mode;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
