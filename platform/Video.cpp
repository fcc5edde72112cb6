/*
 * Starts and stops SDL's video subsystem and looks up full-screen modes of display 0 once the
 * subsystem runs. Display-less fallback drivers are refused unless the user chose them through
 * SDL_VIDEODRIVER.
 */
#include "platform/Video.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace Platform {

namespace {

// SDL falls back to these when it finds no display; they show nothing.
bool showsNothing(const char* driver)
{
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool requestedByUser(const char* driver)
{
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    // This is a substring match, so a list such as "x11,dummy" still counts as asking for "dummy".
    return wanted && std::strstr(wanted, driver) != nullptr;
}

} // namespace

bool Video::start(std::string& error)
{
    if (running)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (showsNothing(driver) && !requestedByUser(driver))) {
        // The failed start is undone, so the subsystem is not left initialised.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display (DISPLAY or WAYLAND_DISPLAY names none that can be opened)";
        return false;
    }
    running = true;
    return true;
}

void Video::stop()
{
    if (!running)
        return;
    running = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::optional<DisplayMode> findDisplayMode(int width, int height, int refreshRate)
{
    const int count = SDL_GetNumDisplayModes(0);
    // A negative count, which signals an error, runs no iterations; modes that fail to read are
    // skipped, and the first match wins.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            continue;
        if (mode.w == width && mode.h == height && (refreshRate == -1 || mode.refresh_rate == refreshRate))
            return DisplayMode{mode.w, mode.h, mode.refresh_rate};
    }
    return std::nullopt;
}

} // namespace Platform
