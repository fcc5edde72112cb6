/*
 * Runs a renderer on the platform layer, from window creation to the end of its event loop. `run`
 * first calls `start`, which builds the window and GL context, loads the extensions and the
 * application, reads the texture unit count and zeroes the timer. Each loop pass then advances the
 * timer and calls `update` when polling, renders, swaps and handles at most one event through
 * `processMessages`. `close` tears everything down and sets `quitPosted`, which makes the next
 * `processMessages` return false and so ends `run`. Time comes from the platform performance
 * counter, accumulated in `updateTimer`.
 */
#include "render/RendererWIN.h"

#include "platform/Timer.h"
#include "render/Extensions.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace Rend {

// The check before the loop ends `run` without a frame if a close was posted during `start`. In
// wait mode `update` is never called and the timer does not advance.
void RendererWIN::run()
{
    start();
    if (!processMessages())
        return;
    do {
        if (!settings.waitForMessages) {
            updateTimer();
            update(static_cast<float>(getTime()));
        }
        render();
        swapBuffers();
    } while (processMessages());
}

// Reading the unit count needs the context made current in `create`. The count is 1 without
// ARB_multitexture and at most 8 with it.
void RendererWIN::start()
{
    create();
    textureUnitCount = 1;
    if (extensions().ARB_multitexture) {
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
        textureUnitCount = std::min(units, 8);
    }
    resetTimer();
}

// Extensions are initialised after the context exists, and `load` runs after them so the
// application can use GL.
void RendererWIN::create()
{
    createWindow();
    initExtensions();
    load();
    onResize(getWidth(), getHeight());
}

void RendererWIN::createWindow()
{
    std::string error;
    if (!video.start(error)) {
        std::fprintf(stderr, "Unable to start the video system: %s\n", error.c_str());
        std::exit(1);
    }
    // Full screen only in a mode the display offers exactly; otherwise a
    // window of the requested client size.
    std::optional<Platform::DisplayMode> mode;
    if (settings.fullscreen) {
        mode = Platform::findDisplayMode(settings.width, settings.height, settings.refreshRate);
        // A full-screen request without an exact display mode turns into a window, and the
        // settings record the change.
        settings.fullscreen = mode.has_value();
    }
    const Platform::PixelFormat format{settings.depthBits, settings.stencilBits, settings.accumBits};
    switch (window.create(settings.title, settings.width, settings.height, mode ? &*mode : nullptr, format)) {
    case Platform::WindowResult::Created:
        break;
    case Platform::WindowResult::NoWindow:
        throw std::runtime_error("Unable to create window");
    case Platform::WindowResult::NoPixelFormat:
        video.stop();
        throw std::runtime_error("Unable to choose pixel format");
    }
    try {
        createContext();
    } catch (...) {
        window.destroy();
        video.stop();
        throw;
    }
    window.show();
    int width = 0;
    int height = 0;
    window.clientSize(width, height);
    setViewport(width, height);
}

void RendererWIN::createContext()
{
    if (!window.createContext())
        throw std::runtime_error("Unable to create OpenGL context");
    if (!window.makeContextCurrent()) {
        window.deleteContext();
        throw std::runtime_error("Unable to make OpenGL context current");
    }
}

void RendererWIN::destroyContext()
{
    window.deleteContext();
}

void RendererWIN::destroy()
{
    unload();
    cleanup();
}

// `quitPosted` is cleared as it is read, so the loop sees false once. When polling, no pending
// event returns true and the frame goes on.
bool RendererWIN::processMessages()
{
    if (quitPosted) {
        quitPosted = false;
        return false;
    }
    Platform::Event event;
    if (settings.waitForMessages) {
        // A wait that fails would fail again at once: end the loop rather
        // than spin on it.
        if (!Platform::waitEvent(event))
            return false;
    } else if (!Platform::pollEvent(event)) {
        return true;
    }
    handleMessage(event);
    return true;
}

void RendererWIN::handleMessage(const Platform::Event& event)
{
    using Platform::EventKind;
    switch (event.kind) {
    case EventKind::Close:
        close();
        break;
    case EventKind::Resize:
        // The viewport is set before `onResize`, so the application already sees the new size in
        // GL.
        setViewport(event.width, event.height);
        onResize(event.width, event.height);
        break;
    case EventKind::Activate:
        onActivate();
        break;
    case EventKind::Deactivate:
        onDeactivate();
        break;
    case EventKind::KeyDown:
        onKeyDown(event.key);
        break;
    case EventKind::KeyUp:
        onKeyUp(event.key);
        break;
    case EventKind::MouseMove:
        onMouseMove(event.x, event.y);
        break;
    case EventKind::MouseDown:
        onMouseDown(event.x, event.y, event.button);
        break;
    case EventKind::MouseUp:
        onMouseUp(event.x, event.y, event.button);
        break;
    case EventKind::Other:
        break;
    }
}

void RendererWIN::swapBuffers()
{
    // After `close` the loop may still render once; this check turns that frame's swap into a
    // no-op.
    if (window.exists() && window.hasContext())
        window.swapBuffers();
}

void RendererWIN::close()
{
    // Returns at once when the window is gone, so a second close does not unload the application
    // twice.
    if (!window.exists())
        return;
    // Destroying the window: the application unloads while its context is
    // still current, then the context and the window go, and the event loop
    // ends at its next event.
    destroy();
    destroyContext();
    window.destroy();
    quitPosted = true;
}

void RendererWIN::redraw()
{
    if (!window.exists())
        return;
    // In wait mode the window is only invalidated and repainting waits for its event; when polling
    // it renders and swaps at once.
    if (settings.waitForMessages) {
        window.invalidate();
    } else {
        render();
        swapBuffers();
    }
}

void RendererWIN::setTitle(const std::string& title)
{
    if (window.exists())
        window.setTitle(title);
}

void RendererWIN::resetTimer()
{
    lastCounter = Platform::performanceCounter();
    counterFrequency = Platform::performanceFrequency();
    time = 0.0;
    frameTime = 0.0;
}

// Converts counter ticks to seconds, e.g. 16667 ticks at 1000000 ticks per second gives about
// 0.0167 s. `time` is the sum of these steps since `resetTimer`.
void RendererWIN::updateTimer()
{
    const std::int64_t now = Platform::performanceCounter();
    frameTime = static_cast<double>(now - lastCounter) / static_cast<double>(counterFrequency);
    lastCounter = now;
    time += frameTime;
}

} // namespace Rend
