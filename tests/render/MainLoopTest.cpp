// The main loop on a real window: scripted events through the real SDL
// queue, the order of callbacks, the passes after `close`, the timer.
#include "support/RendererHarness.h"
#include "support/ScriptedEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

using TestSupport::RecordingApplication;
using TestSupport::ScriptedEvents;

namespace {

using Strings = std::vector<std::string>;

// One scripted event and the callbacks it must give.
struct Step {
    std::function<void(ScriptedEvents&)> push;
    Strings callbacks;
};

// Pushes the steps once `load` runs, runs the loop and returns the log;
// `react` sees every callback.
Strings runScript(RecordingApplication& app, const std::vector<Step>& steps,
    const std::function<void(const std::string&)>& react = {})
{
    std::unique_ptr<ScriptedEvents> script;
    app.react = [&](const std::string& entry) {
        if (entry == "load") {
            script = std::make_unique<ScriptedEvents>();
            for (const Step& step : steps)
                step.push(*script);
        }
        if (react)
            react(entry);
    };
    app.run();
    return app.log;
}

// The log a script must give: `load` and the first resize, the first event
// taken before the loop, then a pass (update, render) before each further
// event; a close is followed by one more whole pass.
Strings expectedLog(const std::vector<Step>& steps, const Strings& pass = {"update", "render"})
{
    Strings log = {"load", "resize 640 480"};
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            log.insert(log.end(), pass.begin(), pass.end());
        log.insert(log.end(), steps[i].callbacks.begin(), steps[i].callbacks.end());
    }
    log.insert(log.end(), pass.begin(), pass.end());
    return log;
}

Step key(bool down, SDL_Keycode keycode, Uint16 modifiers, const std::string& expected)
{
    return {[=](ScriptedEvents& s) { s.key(down, keycode, modifiers); }, {expected}};
}

std::vector<Step> inputSteps()
{
    using S = ScriptedEvents&;
    std::vector<Step> steps = {
        key(true, SDLK_ESCAPE, KMOD_NONE, "keyDown 27"),
        key(false, SDLK_ESCAPE, KMOD_NONE, "keyUp 27"),
        key(true, SDLK_LSHIFT, KMOD_LSHIFT, "keyDown 0"),
        key(true, SDLK_a, KMOD_LSHIFT, "keyDown 65"),
        key(false, SDLK_a, KMOD_LSHIFT, "keyUp 65"),
        key(false, SDLK_LSHIFT, KMOD_NONE, "keyUp 0"),
        key(true, SDLK_q, KMOD_NONE, "keyDown 113"),
        key(false, SDLK_q, KMOD_NONE, "keyUp 113"),
    };
    const SDL_Keycode navigation[] = {SDLK_UP, SDLK_DOWN, SDLK_RIGHT, SDLK_LEFT, SDLK_INSERT, SDLK_HOME, SDLK_END,
        SDLK_PAGEUP, SDLK_PAGEDOWN};
    for (int i = 0; i < 9; ++i) {
        steps.push_back(key(true, navigation[i], KMOD_NONE, "keyDown " + std::to_string(273 + i)));
        steps.push_back(key(false, navigation[i], KMOD_NONE, "keyUp " + std::to_string(273 + i)));
    }
    const std::vector<Step> mouseAndWindow = {
        {[](S s) { s.motion(10, 20); }, {"mouseMove 10 20"}},
        {[](S s) { s.button(true, SDL_BUTTON_LEFT, 10, 20); }, {"mouseDown 10 20 1"}},
        {[](S s) { s.button(false, SDL_BUTTON_LEFT, 11, 21); }, {"mouseUp 11 21 1"}},
        {[](S s) { s.button(true, SDL_BUTTON_RIGHT, 30, 40); }, {"mouseDown 30 40 2"}},
        {[](S s) { s.button(false, SDL_BUTTON_RIGHT, 30, 40); }, {"mouseUp 30 40 2"}},
        {[](S s) { s.button(true, SDL_BUTTON_MIDDLE, 50, 60); }, {"mouseDown 50 60 3"}},
        {[](S s) { s.button(false, SDL_BUTTON_MIDDLE, 50, 60); }, {"mouseUp 50 60 3"}},
        {[](S s) { s.button(true, SDL_BUTTON_X1, 50, 60); }, {}}, // a pass with no callback
        {[](S s) { s.wheel(1, 70, 80); }, {"mouseDown 70 80 5"}},  // no window frame under Xvfb
        {[](S s) { s.wheel(-2, 70, 80); }, {"mouseDown 70 80 4"}},
        {[](S s) { s.window(SDL_WINDOWEVENT_FOCUS_LOST); }, {"deactivate"}},
        {[](S s) { s.window(SDL_WINDOWEVENT_FOCUS_GAINED); }, {"activate"}},
        {[](S s) { s.window(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 240); }, {"resize 320 240"}},
        {[](S s) { s.window(SDL_WINDOWEVENT_EXPOSED); }, {}},
    };
    steps.insert(steps.end(), mouseAndWindow.begin(), mouseAndWindow.end());
    return steps;
}

TEST(MainLoop, DeliversOneEventPerPassAndEndsAfterClose)
{
    using S = ScriptedEvents&;
    // The window's close button and a quit request (what SIGINT and SIGTERM
    // become) both close the window; a key pushed after it is never taken.
    const Step closers[] = {
        {[](S s) { s.window(SDL_WINDOWEVENT_CLOSE); }, {"unload"}},
        {[](S s) { s.quit(); }, {"unload"}},
    };
    for (const Step& closer : closers) {
        std::vector<Step> steps = inputSteps();
        steps.push_back(closer);
        std::vector<Step> pushed = steps;
        pushed.push_back({[](S s) { s.key(true, SDLK_x); }, {}});
        RecordingApplication app;
        const Strings log = runScript(app, pushed);
        EXPECT_EQ(log, expectedLog(steps));
        EXPECT_TRUE(app.contextAtUnload) << "unload runs before the context is deleted";
        ASSERT_FALSE(app.renderContext.empty());
        EXPECT_FALSE(app.renderContext.back()) << "the pass after close runs with no context";
        EXPECT_EQ(app.getWidth(), 320);
        EXPECT_EQ(app.getHeight(), 240);
    }
}

TEST(MainLoop, PassesAfterCloseFromUpdateAndFromKeyUp)
{
    using S = ScriptedEvents&;
    const std::vector<Step> motions = {
        {[](S s) { s.motion(1, 1); }, {"mouseMove 1 1"}},
        {[](S s) { s.motion(2, 2); }, {"mouseMove 2 2"}},
    };
    {
        // Closed from the third update: that frame still renders, then the
        // loop ends. GL calls in that render reach no context and nothing freed.
        RecordingApplication app;
        int updates = 0;
        app.react = [&](const std::string& entry) {
            if (entry == "update" && ++updates == 3)
                app.close();
            if (entry == "render" && updates == 3) {
                EXPECT_EQ(glGetString(GL_VERSION), nullptr);
                app.resetViewport();
                glClear(GL_COLOR_BUFFER_BIT);
                app.redraw();
                app.swapBuffers();
            }
        };
        app.run();
        const Strings tail(app.log.end() - 3, app.log.end());
        EXPECT_EQ(tail, (Strings{"update", "unload", "render"}));
        EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "update"), 3);
        EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "render"), 3);
    }
    {
        // Closed from a key callback inside the event pump: one more whole pass.
        std::vector<Step> steps = motions;
        steps.push_back({[](S s) { s.key(false, SDLK_ESCAPE); }, {"keyUp 27", "unload"}});
        RecordingApplication app;
        const Strings log = runScript(app, steps, [&](const std::string& entry) {
            if (entry == "keyUp 27")
                app.close();
        });
        EXPECT_EQ(log, expectedLog(steps));
    }
}

TEST(MainLoop, WaitingForMessagesDrawsAfterEachEventWithoutUpdates)
{
    using S = ScriptedEvents&;
    const std::vector<Step> steps = {
        {[](S s) { s.motion(1, 1); }, {"mouseMove 1 1"}},
        {[](S s) { s.motion(2, 2); }, {"mouseMove 2 2"}},
        {[](S s) { s.window(SDL_WINDOWEVENT_CLOSE); }, {"unload"}},
    };
    Rend::WindowSettings settings = TestSupport::testWindow();
    settings.waitForMessages = true;
    RecordingApplication app(settings);
    const Strings log = runScript(app, steps);
    EXPECT_EQ(log, expectedLog(steps, {"render"}));
    EXPECT_EQ(app.getTime(), 0.0);
}

TEST(MainLoop, SignalsCloseTheWindowInOrder)
{
    for (int signal : {SIGINT, SIGTERM}) {
        // The video system takes over a signal only where it was left at its
        // default (a shell ignores SIGINT for background jobs).
        std::signal(signal, SIG_DFL);
        RecordingApplication app;
        int updates = 0;
        app.react = [&](const std::string& entry) {
            if (entry != "update")
                return;
            if (++updates == 2)
                std::raise(signal);
            if (updates == 10000) {
                ADD_FAILURE() << "signal " << signal << " did not close the window";
                app.close();
            }
        };
        app.run();
        ASSERT_EQ(std::count(app.log.begin(), app.log.end(), "unload"), 1) << "signal " << signal;
        const Strings tail(app.log.end() - 3, app.log.end());
        EXPECT_EQ(tail, (Strings{"unload", "update", "render"})) << "signal " << signal;
    }
}

// Frame times add up to the time, the update argument is that time, and the
// time follows the wall clock.
TEST(MainLoop, TimerStepsAddUpToTheTime)
{
    RecordingApplication app;
    constexpr int frames = 12;
    app.react = [&](const std::string& entry) {
        if (entry != "update")
            return;
        if (app.updateTimes.size() == frames)
            app.close();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    };
    const auto before = std::chrono::steady_clock::now();
    app.run();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();

    ASSERT_EQ(app.frameTimes.size(), static_cast<size_t>(frames));
    double sum = 0.0;
    for (int i = 0; i < frames; ++i) {
        EXPECT_GE(app.frameTimes[i], 0.0);
        sum += app.frameTimes[i];
        EXPECT_EQ(app.updateTimes[i], static_cast<float>(sum)) << "frame " << i;
    }
    EXPECT_EQ(sum, app.getTime());
    EXPECT_GE(app.getTime(), (frames - 1) * 0.004);
    EXPECT_LE(app.getTime(), wall);
    app.resetTimer();
    EXPECT_EQ(app.getTime(), 0.0);
    EXPECT_EQ(app.getFrameTime(), 0.0);
}

TEST(MainLoop, WithoutWindowCloseAndRedrawDoNothing)
{
    RecordingApplication app;
    app.close();
    app.redraw();
    app.swapBuffers();
    app.setTitle("nothing");
    EXPECT_TRUE(app.log.empty());
}

TEST(MainLoop, CurrentNamesTheLiveRenderer)
{
    {
        RecordingApplication first;
        EXPECT_EQ(Rend::Renderer::current, &first);
        {
            RecordingApplication second;
            EXPECT_EQ(Rend::Renderer::current, &second);
        }
        EXPECT_EQ(Rend::Renderer::current, nullptr);
    }
    EXPECT_EQ(Rend::Renderer::current, nullptr);
}

} // namespace
