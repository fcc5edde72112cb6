/*
 * Reads SDL's high-resolution counter and its ticks per second as signed 64-bit values.
 */
#include "platform/Timer.h"

#include <SDL2/SDL.h>

namespace Platform {

std::int64_t performanceCounter()
{
    return static_cast<std::int64_t>(SDL_GetPerformanceCounter());
}

std::int64_t performanceFrequency()
{
    return static_cast<std::int64_t>(SDL_GetPerformanceFrequency());
}

} // namespace Platform
