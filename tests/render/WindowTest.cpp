// The window and its context: size, full screen, title, viewport, extension
// flags, and the start-up errors provoked for real.
#include "render/Extensions.h"
#include "support/RendererHarness.h"
#include "support/X11Windows.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

using TestSupport::GLWindow;
using TestSupport::RecordingApplication;
using TestSupport::testWindow;

namespace {

std::array<GLint, 4> glViewportNow()
{
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

bool screenIs1024x768()
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_DisplayMode mode{};
    const bool match = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w == 1024 && mode.h == 768;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return match;
}

TEST(Window, OpensWithTheRequestedClientSizeAndViewport)
{
    Rend::WindowSettings settings = testWindow(400, 300);
    settings.title = TestSupport::uniqueTitle("Kelvar window");
    GLWindow window(settings);
    RecordingApplication& app = window.app;
    EXPECT_EQ(app.log, (std::vector<std::string>{"load", "resize 400 300"}));
    EXPECT_EQ(app.getWidth(), 400);
    EXPECT_EQ(app.getHeight(), 300);
    EXPECT_EQ(glViewportNow(), (std::array<GLint, 4>{0, 0, 400, 300}));
    const auto x11 = TestSupport::findX11Window(settings.title);
    ASSERT_TRUE(x11);
    EXPECT_EQ(x11->width, 400);
    EXPECT_EQ(x11->height, 300);

    // The viewport fields wait for the first resetViewport.
    EXPECT_EQ(app.getViewportWidth(), 0);
    EXPECT_EQ(app.getViewportHeight(), 0);
    glEnable(GL_SCISSOR_TEST);
    app.setViewport(100, 50);
    EXPECT_EQ(app.getWidth(), 100);
    EXPECT_EQ(app.getViewportWidth(), 0);
    EXPECT_EQ(glViewportNow(), (std::array<GLint, 4>{0, 0, 100, 50}));
    app.resetViewport();
    EXPECT_EQ(app.getViewportWidth(), 100);
    EXPECT_EQ(app.getViewportHeight(), 50);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    const std::string title = TestSupport::uniqueTitle("Kelvar retitled");
    app.setTitle(title);
    SDL_PumpEvents();
    EXPECT_TRUE(TestSupport::findX11Window(title));

    app.log.clear();
    app.redraw();
    EXPECT_EQ(app.log, (std::vector<std::string>{"render"}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Window, FullScreenOnlyInAModeTheDisplayOffers)
{
    if (!screenIs1024x768())
        GTEST_SKIP() << "needs the 1024 x 768 test screen";
    struct Case {
        int width, height;
        bool fullscreen;
    };
    for (const Case c : {Case{1024, 768, true}, Case{800, 600, false}}) {
        Rend::WindowSettings settings = testWindow(c.width, c.height);
        settings.title = TestSupport::uniqueTitle("Kelvar full screen");
        settings.fullscreen = true;
        GLWindow window(settings);
        EXPECT_EQ(window.app.getSettings().fullscreen, c.fullscreen) << c.width;
        EXPECT_EQ((SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN) != 0, c.fullscreen);
        EXPECT_EQ(window.app.getWidth(), c.width);
        EXPECT_EQ(window.app.getHeight(), c.height);
        const auto x11 = TestSupport::findX11Window(settings.title);
        ASSERT_TRUE(x11);
        EXPECT_EQ(x11->width, c.width);
        EXPECT_EQ(x11->height, c.height);
        if (c.fullscreen) {
            EXPECT_EQ(x11->x, 0);
            EXPECT_EQ(x11->y, 0);
        }
    }
}

TEST(Window, ReadsExtensionFlagsAndTextureUnits)
{
    GLWindow window;
    const Rend::Extensions& e = Rend::extensions();
    EXPECT_TRUE(e.ARB_multitexture);
    EXPECT_TRUE(e.ARB_fragment_program);
    EXPECT_TRUE(e.ARB_fragment_shader);
    EXPECT_TRUE(e.EXT_blend_minmax);
    const std::pair<const char*, bool> driverList[] = {
        {"GL_ARB_texture_cube_map", e.ARB_texture_cube_map},
        {"GL_EXT_texture3D", e.EXT_texture3D},
        {"GL_ATI_texture_mirror_once", e.ATI_texture_mirror_once},
        {"GL_SGIS_texture_edge_clamp", e.SGIS_texture_edge_clamp},
        {"GL_EXT_texture_filter_anisotropic", e.EXT_texture_filter_anisotropic},
    };
    for (const auto& [name, flag] : driverList)
        EXPECT_EQ(flag, TestSupport::advertised(name)) << name;
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    EXPECT_EQ(window.app.getTextureUnitCount(), std::min(units, 8));
}

// --- Start-up errors, each in a fresh process with its own environment. ---

struct StartupCase {
    const char* name;
    std::map<std::string, std::optional<std::string>> environment;
    int depthBits;
    int exitCode;
    const char* stderrPattern; // POSIX extended regular expression
};

// Ends a start-up child with its message written. The child skips the
// sanitizer's leak check: the EGL driver leaves allocations behind in code
// that is unloaded before the check could name it.
[[noreturn]] void endChild(int code)
{
    std::fflush(stderr);
    std::_Exit(code);
}

// Runs a renderer that closes at its first update; reports what `run` threw
// and whether the video system is still up.
[[noreturn]] void startRenderer(const StartupCase& c)
{
    for (const auto& [name, value] : c.environment) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    Rend::WindowSettings settings = testWindow();
    settings.depthBits = c.depthBits;
    RecordingApplication app(settings);
    app.react = [&](const std::string& entry) {
        if (entry == "update")
            app.close();
    };
    try {
        app.run();
        std::fprintf(stderr, "ran\n");
        endChild(0);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "thrown: %s; video %s\n", e.what(), SDL_WasInit(SDL_INIT_VIDEO) ? "up" : "down");
        endChild(2);
    }
}

TEST(WindowDeathTest, StartupErrorsCarryTheirTexts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const StartupCase cases[] = {
        // No GL visual has 64 depth bits.
        {"impossible pixel format", {}, 64, 2, "^thrown: Unable to choose pixel format; video down\n$"},
        // Mesa refuses to make a context of GL version 0.5; over EGL the refusal comes back as an error.
        {"impossible context", {{"SDL_VIDEO_X11_FORCE_EGL", "1"}, {"MESA_GL_VERSION_OVERRIDE", "0.5"}}, 24, 2,
            "^thrown: Unable to create OpenGL context; video down\n$"},
        // GLEW needs more than GL 1.0; the window and the context stay.
        {"GL 1.0 only", {{"MESA_GL_VERSION_OVERRIDE", "1.0"}}, 24, 2, "^thrown: glewInit\\(\\) failed; video up\n$"},
        // Over EGL the extension loader reports no GLX display, which is no error.
        {"EGL context", {{"SDL_VIDEO_X11_FORCE_EGL", "1"}}, 24, 0, "^ran\n$"},
        // No display at all: one line, exit code 1, no exception.
        {"no display", {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}}, 24, 1,
            "(^|\n)Unable to start the video system: no display[^\n]*\n$"},
    };
    for (const StartupCase& c : cases)
        EXPECT_EXIT(startRenderer(c), testing::ExitedWithCode(c.exitCode), c.stderrPattern) << c.name;
}

} // namespace
