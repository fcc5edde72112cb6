#pragma once
// A renderer driven by a test: an application that records every callback it
// receives, and a window whose GL context stays current for drawing and
// reading pixels back. Needs a display (the `gl` tests run under Xvfb).
#include "render/ApplicationAdapter.h"

#include <GL/glew.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

inline Rend::WindowSettings testWindow(int width = 640, int height = 480)
{
    Rend::WindowSettings settings;
    settings.title = "Kelvar test";
    settings.width = width;
    settings.height = height;
    return settings;
}

// True while a GL context is current on this thread.
inline bool contextCurrent()
{
    return glGetString(GL_VERSION) != nullptr;
}

// True when the current context's driver lists the extension by this exact name.
inline bool advertised(const char* name)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i)), name) == 0)
            return true;
    return false;
}

class RecordingApplication : public Rend::ApplicationAdapter {
public:
    explicit RecordingApplication(const Rend::WindowSettings& settings = testWindow()) { setSettings(settings); }

    // One entry per callback: "load", "update", "render", "keyDown 27",
    // "mouseDown 10 20 1", "resize 640 480", ...
    std::vector<std::string> log;
    // Runs after each callback has been logged, with its entry.
    std::function<void(const std::string&)> react;

    std::vector<float> updateTimes;  // the argument of each update
    std::vector<double> frameTimes;  // getFrameTime at each update
    std::vector<bool> renderContext; // whether a context was current at each render
    bool contextAtUnload = false;

    // What the main loop does before its first frame: window, context,
    // `load`, `onResize`, texture units, timer.
    void open() { start(); }

    void load() override { record("load"); }
    void unload() override
    {
        contextAtUnload = contextCurrent();
        record("unload");
    }
    void update(float time) override
    {
        updateTimes.push_back(time);
        frameTimes.push_back(getFrameTime());
        record("update");
    }
    void render() override
    {
        renderContext.push_back(contextCurrent());
        record("render");
    }
    void onMouseMove(int x, int y) override { record("mouseMove", {x, y}); }
    void onMouseDown(int x, int y, int button) override { record("mouseDown", {x, y, button}); }
    void onMouseUp(int x, int y, int button) override { record("mouseUp", {x, y, button}); }
    void onKeyDown(int key) override { record("keyDown", {key}); }
    void onKeyUp(int key) override { record("keyUp", {key}); }
    void onActivate() override { record("activate"); }
    void onDeactivate() override { record("deactivate"); }
    void onResize(int width, int height) override { record("resize", {width, height}); }

private:
    void record(const std::string& name, std::initializer_list<int> arguments = {})
    {
        std::string entry = name;
        for (int a : arguments)
            entry += " " + std::to_string(a);
        log.push_back(entry);
        if (react)
            react(entry);
    }
};

// An open window with its context current, closed at the end.
class GLWindow {
public:
    explicit GLWindow(const Rend::WindowSettings& settings = testWindow()) : app(settings) { app.open(); }
    ~GLWindow() { app.close(); }
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // RGBA bytes of a rectangle of the back buffer, bottom row first.
    std::vector<unsigned char> readPixels(int x, int y, int width, int height) const
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    RecordingApplication app;
};

} // namespace TestSupport
