/*
 * Implements the scoped scratch area. The constructor saves the current viewport, sets up the 2-D
 * frame over the destination's pixels, limits viewport and scissor to a destination-sized box at
 * the viewport's corner, and turns the scissor test on. copy reads that box back into the texture,
 * and the destructor restores the saved viewport to both boxes. scratchDestination keeps out
 * textures the blurs cannot draw into.
 */
#include "effects/ScratchFrame.h"

#include "render/GLLimits.h"

#include <GL/glew.h>

namespace EFX {

namespace {

std::array<int32_t, 4> currentViewport()
{
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[0], v[1], v[2], v[3]};
}

} // namespace

ScratchFrame::ScratchFrame(Rend::InternalTexture& texture, Axis axis)
    : destination(texture), viewport(currentViewport()),
      frame(0.0, texture.getWidth(), axis == Axis::YDown ? texture.getHeight() : 0.0,
          axis == Axis::YDown ? 0.0 : texture.getHeight())
{
    // The destination's size comes from the archive.
    const auto box = Rend::viewportBox(viewport[0], viewport[1], destination.getWidth(), destination.getHeight());
    glViewport(box[0], box[1], box[2], box[3]);
    glScissor(box[0], box[1], box[2], box[3]);
    glEnable(GL_SCISSOR_TEST);
}

ScratchFrame::~ScratchFrame()
{
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void ScratchFrame::copy() const
{
    // Reads from the saved viewport's corner, where the constructor placed the box, into texel (0,
    // 0), copying the full destination width and height.
    destination.copyFromFrameBuffer(0, 0, viewport[0], viewport[1], destination.getWidth(), destination.getHeight());
}

Rend::InternalTexture* scratchDestination(const Core::Ref<Rend::Texture>& texture)
{
    auto* internal = dynamic_cast<Rend::InternalTexture*>(texture.get());
    // A width or height below 1 would give an empty box with nothing to copy, so such a texture is
    // refused before any GL state changes.
    if (!internal || internal->getWidth() < 1 || internal->getHeight() < 1)
        return nullptr;
    return internal;
}

} // namespace EFX
