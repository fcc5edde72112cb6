// The video system and the display's modes, on the test display (Xvfb,
// 1024 x 768) and without any display.
#include "platform/Video.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Display, OffersExactlyTheScreenMode)
{
    Platform::Video video;
    std::string error;
    ASSERT_TRUE(video.start(error)) << error;
    const auto screen = Platform::findDisplayMode(1024, 768, -1);
    if (!screen)
        GTEST_SKIP() << "the display is not the 1024 x 768 test screen";
    EXPECT_EQ(screen->width, 1024);
    EXPECT_EQ(screen->height, 768);
    EXPECT_TRUE(Platform::findDisplayMode(1024, 768, screen->refreshRate));
    EXPECT_FALSE(Platform::findDisplayMode(1024, 768, screen->refreshRate + 1));
    EXPECT_FALSE(Platform::findDisplayMode(800, 600, -1));
    EXPECT_FALSE(Platform::findDisplayMode(0, 0, -1));
}

// The fallback drivers that SDL picks without a display show nothing: the
// start fails with a reason, unless the user asked for such a driver.
TEST(Display, NoDisplayFailsToStartUnlessAFallbackIsAskedFor)
{
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    {
        Platform::Video video;
        std::string error;
        EXPECT_FALSE(video.start(error));
        EXPECT_NE(error.find("no display"), std::string::npos) << error;
        EXPECT_FALSE(video.started());
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    {
        Platform::Video video;
        std::string error;
        EXPECT_TRUE(video.start(error)) << error;
    }
    unsetenv("SDL_VIDEODRIVER");
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
}

} // namespace
