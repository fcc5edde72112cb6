#pragma once
// A renderer without a window, for code that reads the renderer's frame
// time or its culling volume: it becomes `Rend::Renderer::current` while it
// lives, gives the frame time that the caller sets, and does nothing else.
// Needs no display.
#include "render/Renderer.h"

namespace TestSupport {

class TestRenderer : public Rend::Renderer {
public:
    explicit TestRenderer(double seconds = 0.0) : frameTime(seconds) {}

    // Seconds of every frame from now on.
    double frameTime;

    double getFrameTime() override { return frameTime; }
    double getTime() override { return 0.0; }
    void resetTimer() override {}
    void updateTimer() override {}

    void create() override {}
    void destroy() override {}
    bool processMessages() override { return false; }
    void swapBuffers() override {}
    void close() override {}
    void redraw() override {}
    void load() override {}
    void unload() override {}
    void update(float) override {}
    void render() override {}
    void onMouseMove(int, int) override {}
    void onMouseDown(int, int, int) override {}
    void onMouseUp(int, int, int) override {}
    void onKeyDown(int) override {}
    void onKeyUp(int) override {}
    void onActivate() override {}
    void onDeactivate() override {}
    void onResize(int, int) override {}
};

} // namespace TestSupport
