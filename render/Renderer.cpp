#include "render/Renderer.h"

#include <GL/glew.h>

namespace Rend {

Renderer* Renderer::current = nullptr;

Renderer::Renderer()
{
    current = this;
}

Renderer::~Renderer()
{
    // A deleted renderer must not stay reachable.
    if (current == this)
        current = nullptr;
}

void Renderer::setTitle(const std::string&) {}

void Renderer::setViewport(int width, int height)
{
    windowWidth = width;
    windowHeight = height;
    glViewport(0, 0, width, height);
}

void Renderer::resetViewport()
{
    viewportX = 0;
    viewportY = 0;
    viewportWidth = windowWidth;
    viewportHeight = windowHeight;
    glViewport(viewportX, viewportY, viewportWidth, viewportHeight);
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::cleanup() {}

} // namespace Rend
