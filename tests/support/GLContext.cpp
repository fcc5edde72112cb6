/*
 * Starts SDL video and makes a hidden 64 x 64 double-buffered GL window and its context, current
 * for the test; the destructor releases whichever of the two was made, then shuts SDL down.
 */
#include "support/GLContext.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace TestSupport {

GLContext::GLContext()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        ADD_FAILURE() << "SDL_Init: " << SDL_GetError();
        // Each early return leaves context null, so valid() reports false and the destructor skips
        // what was never made.
        return;
    }
    // No version or profile request: Mesa gives a compatibility context.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        ADD_FAILURE() << "SDL_CreateWindow: " << SDL_GetError();
        return;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        ADD_FAILURE() << "SDL_GL_CreateContext: " << SDL_GetError();
        return;
    }
    // Made current here, so the test's later GL calls act on this context.
    SDL_GL_MakeCurrent(window, context);
}

GLContext::~GLContext()
{
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(window);
    SDL_Quit();
}

} // namespace TestSupport
