/*
 * Creates one SDL window with an OpenGL drawable and manages its GL context. create resets SDL's
 * GL attributes and sets new ones before making the hidden window, so the pixel format is settled
 * at that point. createContext comes after create, and destroy deletes the context before the
 * window.
 */
#include "platform/Window.h"

#include <SDL2/SDL.h>

namespace Platform {

namespace {

void requestPixelFormat(const PixelFormat& format)
{
    // No profile and no version: the driver gives its compatibility context.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    // The total is split evenly over the four channels: 32 bits gives 8 per channel, and zero or a
    // negative value asks for no accumulation buffer.
    const int accumulation = format.accumulationBits > 0 ? format.accumulationBits / 4 : 0;
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, accumulation);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, accumulation);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, accumulation);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, accumulation);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// True when the display makes a plain window, so that a failed GL window was
// refused for its pixel format.
bool plainWindowsWork()
{
    // A hidden one-pixel window without OpenGL, made and destroyed at once, only to test the
    // display.
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (!probe)
        return false;
    SDL_DestroyWindow(probe);
    return true;
}

} // namespace

WindowResult Window::create(const std::string& title, int width, int height, const DisplayMode* fullscreenMode,
    const PixelFormat& format)
{
    // Any earlier window and its context go first, so create can be called again.
    destroy();
    requestPixelFormat(format);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    flags |= fullscreenMode ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_RESIZABLE;
    // SDL chooses the GL visual while it creates the window.
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    // When a plain window still works, the failure is put down to the pixel format.
    if (!window)
        return plainWindowsWork() ? WindowResult::NoPixelFormat : WindowResult::NoWindow;
    if (fullscreenMode) {
        SDL_DisplayMode mode{};
        mode.w = fullscreenMode->width;
        mode.h = fullscreenMode->height;
        mode.refresh_rate = fullscreenMode->refreshRate;
        // The mode takes effect when the fullscreen window becomes visible, which is at show.
        SDL_SetWindowDisplayMode(window, &mode);
    }
    return WindowResult::Created;
}

void Window::destroy()
{
    deleteContext();
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
}

void Window::show()
{
    SDL_ShowWindow(window);
    SDL_ShowCursor(SDL_DISABLE);
}

void Window::setTitle(const std::string& title)
{
    SDL_SetWindowTitle(window, title.c_str());
}

void Window::clientSize(int& width, int& height) const
{
    SDL_GetWindowSize(window, &width, &height);
}

bool Window::isFullscreen() const
{
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::invalidate()
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    // The ID ties the event to this window for the loop that receives it.
    event.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&event);
}

bool Window::createContext()
{
    context = SDL_GL_CreateContext(window);
    return context != nullptr;
}

bool Window::makeContextCurrent()
{
    return SDL_GL_MakeCurrent(window, context) == 0;
}

void Window::deleteContext()
{
    if (!context)
        return;
    // The context is released from the window before it is deleted, so nothing stays current on a
    // deleted context.
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    context = nullptr;
}

void Window::swapBuffers()
{
    SDL_GL_SwapWindow(window);
}

} // namespace Platform
