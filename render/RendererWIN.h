#pragma once
// The renderer on the platform layer: the window with its GL context, the
// event pump, the high-resolution timer and the main loop.
#include "platform/Events.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "render/Renderer.h"

#include <cstdint>

namespace Rend {

class RendererWIN : public Renderer {
public:
    RendererWIN() = default;
    ~RendererWIN() override = default;

    // The whole life of the window: creates it, loads the application, then
    // each frame steps the timer, calls `update` (unless waiting for
    // messages), `render`, swaps and handles one window event. Returns when
    // the event loop ends after `close`.
    void run();

    // Window, GL context and extensions; then the application's `load` and
    // `onResize` with the client size.
    void create() override;
    // The application's `unload`, then the renderer's own clean-up.
    void destroy() override;
    bool processMessages() override;
    void swapBuffers() override;
    void close() override;
    void redraw() override;
    void setTitle(const std::string& title) override;

    double getTime() override { return time; }
    double getFrameTime() override { return frameTime; }
    void resetTimer() override;
    void updateTimer() override;

protected:
    // What `run` does before its loop: `create`, the texture unit count,
    // `resetTimer`.
    void start();

private:
    void createWindow();
    void createContext();
    void destroyContext();
    void handleMessage(const Platform::Event& event);

    Platform::Video video;
    Platform::Window window;
    bool quitPosted = false; // set when the window is gone: the loop ends at the next event
    std::int64_t lastCounter = 0;
    std::int64_t counterFrequency = 0;
    double time = 0.0;
    double frameTime = 0.0;
};

} // namespace Rend
