// Widths and rectangles of data on their way to GL: line widths and
// viewport boxes clamped into the driver's limits, NaN and values GL refuses
// kept from it, no GL error, and lines still drawn.
#include "GLChecks.h"

#include "render/GLLimits.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

namespace {

using TestSupport::glErrors;

// The fixture keeps the driver loaded and clears any GL errors already pending, so the check in
// TearDown fails only on errors raised during the test itself.
class GLArgumentsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::keepDriverLoaded();
        // The result is dropped on purpose: this call only drains errors left by earlier code, and
        // glErrors reads at most 16 of them.
        glErrors();
    }
    void TearDown() override { EXPECT_TRUE(glErrors().empty()); }

    TestSupport::GLWindow window; // 640 x 480
};

float lineWidth()
{
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    return width;
}

// The pixels that a smooth horizontal line through the window's middle lights.
int litByLine()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel, so the segment below spans x = 100 to 540, which is 440 pixels long.
    glOrtho(0, 640, 0, 480, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_LINE_SMOOTH);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_LINES);
    glVertex2f(100, 240);
    glVertex2f(540, 240);
    glEnd();
    // Smoothing is switched off again so later draws in the same test are not affected.
    glDisable(GL_LINE_SMOOTH);
    std::vector<unsigned char> pixels(640 * 480 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    int lit = 0;
    // Only the red byte is counted; the white line on a black clear is the only thing that can
    // make it nonzero.
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] != 0;
    return lit;
}

TEST_F(GLArgumentsTest, LineWidthsStayWithinTheDriversRange)
{
    const Rend::GLLimits& limits = Rend::glLimits();
    // The 4.0 case expects its width to be kept unchanged, which only holds if the driver allows
    // at least 4.
    ASSERT_GE(limits.maxLineWidth, 4.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each case starts from a width of 3; refused widths leave it.
    const struct {
        float asked;
        float held;
    } cases[] = {
        {4.0f, 4.0f},
        {1e30f, limits.maxLineWidth},
        {inf, limits.maxLineWidth},
        {1e-30f, limits.minLineWidth},
        {0.0f, 3.0f},
        {-5.0f, 3.0f},
        {nan, 3.0f},
        {-inf, 3.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked));
        // Every case starts from width 3, so a refused value shows up as 3 being left in place
        // rather than as a clamp.
        glLineWidth(3.0f);
        Rend::setLineWidth(c.asked);
        EXPECT_EQ(lineWidth(), c.held);
        // More than 440 lit pixels means the full length of the line was still drawn at the width
        // GL ended up with.
        EXPECT_GT(litByLine(), 440);
        EXPECT_TRUE(glErrors().empty());
    }
}

TEST_F(GLArgumentsTest, ViewportBoxesStayWithinTheDriversLargestViewport)
{
    const Rend::GLLimits& limits = Rend::glLimits();
    const int32_t w = limits.maxViewportWidth;
    const int32_t h = limits.maxViewportHeight;
    ASSERT_GT(w, 640);
    // The sizes are 64-bit so the cases can ask for more than int32 holds: 1 << 28 is cut to the
    // maximum width, 1 << 40 to the maximum height, and negative sizes become 0.
    const struct {
        int32_t x, y;
        int64_t width, height;
        std::array<int32_t, 4> box;
    } cases[] = {
        {0, 0, 640, 480, {0, 0, 640, 480}},
        {5, 6, 1, 1, {5, 6, 1, 1}},
        {0, 0, w, h, {0, 0, w, h}},
        {0, 0, int64_t{1} << 28, 256, {0, 0, w, 256}},
        {3, 4, 256, int64_t{1} << 40, {3, 4, 256, h}},
        {0, 0, -5, INT64_MIN, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::array<int32_t, 4> box = Rend::viewportBox(c.x, c.y, c.width, c.height);
        EXPECT_EQ(box, c.box);
        glViewport(box[0], box[1], box[2], box[3]);
        glScissor(box[0], box[1], box[2], box[3]);
        EXPECT_TRUE(glErrors().empty());
        std::array<GLint, 4> held{};
        // The viewport read back from GL must equal the box exactly, so the driver has made no
        // clamp of its own.
        glGetIntegerv(GL_VIEWPORT, held.data());
        EXPECT_EQ(held, box);
    }
    // This puts the full 640 x 480 window back for the code that runs after the test.
    glViewport(0, 0, 640, 480);
    glScissor(0, 0, 640, 480);
}

} // namespace
