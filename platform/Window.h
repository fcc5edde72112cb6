#pragma once
// The program's one window with its OpenGL context.
#include "platform/Video.h"

#include <string>

struct SDL_Window;

namespace Platform {

// What the window's GL drawable must have besides 8-bit red, green, blue and
// alpha (alpha is read back by blending) and double buffering.
struct PixelFormat {
    int depthBits = 24;
    int stencilBits = 8;
    int accumulationBits = 0; // the sum over the four channels, as a Windows pixel format counts it
};

enum class WindowResult {
    Created,
    NoWindow,      // the display refused the window itself
    NoPixelFormat, // the display has no GL drawable of the requested format
};

class Window {
public:
    Window() = default;
    ~Window() { destroy(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window hidden, with exactly the requested client size and
    // the pixel format chosen. With a mode, the window covers the display in
    // that mode from `show` on; the display goes back to its own mode when
    // the window is destroyed.
    WindowResult create(const std::string& title, int width, int height, const DisplayMode* fullscreenMode,
        const PixelFormat& format);
    void destroy();
    bool exists() const { return window != nullptr; }

    // Shows the window and hides the mouse cursor over it.
    void show();
    void setTitle(const std::string& title);
    void clientSize(int& width, int& height) const;
    bool isFullscreen() const;
    // Asks for a repaint: a window event that wakes a waiting event loop.
    void invalidate();

    // The GL context, current on the calling thread from `createContext` on.
    bool createContext();
    bool makeContextCurrent();
    void deleteContext();
    bool hasContext() const { return context != nullptr; }
    void swapBuffers();

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
};

} // namespace Platform
