// The loading bar as the driver draws it: each call presents a whole frame.
#include "app/ReadProgress.h"
#include "support/RendererHarness.h"
#include "support/KeepDriverLoaded.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The presented frame, rows from the bottom, in the 640 x 480 window whose
// pixels are the bar's units. Mesa's software swap copies the back buffer to
// the window and leaves it as it was, so it is read from there.
std::vector<unsigned char> presented(const TestSupport::GLWindow& window)
{
    return window.readPixels(0, 0, 640, 480);
}

bool white(const std::vector<unsigned char>& p, int x, int y)
{
    const unsigned char* q = &p[(static_cast<size_t>(y) * 640 + x) * 4];
    return q[0] == 255 && q[1] == 255 && q[2] == 255;
}

bool black(const std::vector<unsigned char>& p, int x, int y)
{
    const unsigned char* q = &p[(static_cast<size_t>(y) * 640 + x) * 4];
    return q[0] == 0 && q[1] == 0 && q[2] == 0;
}

// A one-pixel line on a pixel edge lands on one of the two pixels beside it.
bool lineAt(const std::vector<unsigned char>& p, int x, int y, bool vertical)
{
    return vertical ? white(p, x - 1, y) || white(p, x, y) : white(p, x, y - 1) || white(p, x, y);
}

TEST(ReadProgress, BarGrowsFromTheScreensLeftEdgeInsideItsFrame)
{
    TestSupport::GLWindow window;
    TestSupport::keepDriverLoaded();
    ReadProgress bar;

    bar.progress(0.5f); // bar from 32 to 304
    auto p = presented(window);
    EXPECT_TRUE(white(p, 33, 240));
    EXPECT_TRUE(white(p, 303, 240));
    EXPECT_TRUE(black(p, 306, 240));
    EXPECT_TRUE(black(p, 20, 240));
    EXPECT_TRUE(black(p, 100, 229 - 2));
    EXPECT_TRUE(lineAt(p, 400, 230, false)); // the frame's lines
    EXPECT_TRUE(lineAt(p, 400, 250, false));
    EXPECT_TRUE(lineAt(p, 30, 240, true));
    EXPECT_TRUE(lineAt(p, 610, 240, true));
    EXPECT_TRUE(black(p, 400, 235));
    EXPECT_TRUE(black(p, 5, 5)); // the red clear is covered
    EXPECT_TRUE(black(p, 635, 475));

    bar.progress(0.0f); // from 0 to 32, mostly left of the frame
    p = presented(window);
    EXPECT_TRUE(white(p, 5, 240));
    EXPECT_TRUE(black(p, 100, 240));

    bar.progress(1.0f / 19.0f); // zero width
    p = presented(window);
    EXPECT_TRUE(black(p, 20, 240));
    EXPECT_TRUE(black(p, 40, 240));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
