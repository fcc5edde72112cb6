#include "render/Renderer.h"

#include "render/Extensions.h"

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

void Renderer::cleanup()
{
    for (auto& binding : unitBindings)
        binding.reset();
}

// ---- Texture units, programs and render targets ----

namespace {

bool validUnit(int32_t unit)
{
    return unit >= 0 && unit < Renderer::kTextureUnits;
}

void activateUnit(int32_t unit)
{
    if (extensions().ARB_multitexture)
        glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + unit));
}

} // namespace

void Renderer::setTextureFilter(uint32_t target, int32_t mode)
{
    switch (mode) {
    case 0:
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        break;
    case 2:
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        break;
    case 3:
    case 4:
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
        break;
    case 5:
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        break;
    default:
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        break;
    }
}

void Renderer::bindTexture(int32_t unit, Core::Ref<Texture> texture)
{
    if (!validUnit(unit))
        return;
    if (const Core::Ref<Texture> held = unitBindings[static_cast<size_t>(unit)])
        unbindTexture(unit, held);
    activateUnit(unit);
    if (texture)
        texture->bind();
    unitBindings[static_cast<size_t>(unit)] = std::move(texture);
}

void Renderer::unbindTexture(int32_t unit, Core::Ref<Texture> texture)
{
    if (!validUnit(unit))
        return;
    activateUnit(unit);
    if (texture)
        texture->unbind();
    unitBindings[static_cast<size_t>(unit)].reset();
}

void Renderer::unbindAllTextures()
{
    for (int32_t unit = 0; unit < kTextureUnits; ++unit) {
        Core::Ref<Texture>& binding = unitBindings[static_cast<size_t>(unit)];
        if (!binding)
            continue;
        activateUnit(unit);
        binding->unbind();
        binding.reset();
    }
    activateUnit(0);
}

Core::Ref<Texture> Renderer::getBoundTexture(int32_t unit) const
{
    return validUnit(unit) ? unitBindings[static_cast<size_t>(unit)] : nullptr;
}

} // namespace Rend
