/*
 * Builds a framebuffer target from a colour texture and a depth-stencil renderbuffer, after
 * checking extension support, the size limits and the storage budget. `begin` and `end` swap the
 * framebuffer binding and the viewport and scissor state between the target and the window,
 * keeping each side's state in `own` and `window`. `end` also rebuilds mipmaps. `destroy` ends
 * drawing, deletes the GL objects and releases the storage claim; `create` and the destructor call
 * it whenever an object exists.
 */
#include "render/PBufferFBO.h"

#include "render/Extensions.h"
#include "render/GLLimits.h"
#include "render/TextureStorage.h"

#include <GL/glew.h>

namespace Rend {

namespace {

// Restores the binding of the texture, renderbuffer and framebuffer that
// were bound when it was made.
class BindingGuard {
public:
    // The bindings are captured here and rebound in the destructor, so `create` leaves the
    // caller's bindings as they were on every path after the guard, including the `destroy` of an
    // incomplete target.
    BindingGuard()
    {
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    }
    ~BindingGuard()
    {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    }
    // The guard cannot be copied, so the restore runs only once.
    BindingGuard(const BindingGuard&) = delete;
    BindingGuard& operator=(const BindingGuard&) = delete;

private:
    GLint texture = 0;
    GLint renderbuffer = 0;
    GLint framebuffer = 0;
};

} // namespace

PBufferFBO::~PBufferFBO()
{
    if (texture != 0 || framebuffer != 0)
        destroy();
}

void PBufferFBO::create(int32_t w, int32_t h, uint8_t mip)
{
    // A target built earlier is torn down first, which also releases its storage claim.
    if (texture != 0 || framebuffer != 0)
        destroy();
    width = w;
    height = h;
    mipmap = mip;
    if (!extensions().ARB_framebuffer_object || !textureSizeFits(GL_TEXTURE_2D, w, h) ||
        !textureSizeFits(GL_RENDERBUFFER, w, h))
        return;
    // An RGBA8 colour texture (with its levels) and a 32-bit depth-stencil
    // buffer.
    if (!storage.claimBytes(name, textureBytes(w, h, 1, 4, mipmap != 0) + textureBytes(w, h, 1, 4, false)))
        return;

    const BindingGuard guard;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (extensions().EXT_texture_filter_anisotropic) {
        GLfloat anisotropy = 1.0f;
        // The texture gets the highest anisotropy the driver reports.
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Levels are made now so that the mipmapped min filter finds a complete texture; `end`
    // regenerates them after drawing.
    if (mipmap)
        glGenerateMipmap(GL_TEXTURE_2D);

    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    const auto whole = viewportBox(0, 0, w, h);
    // `own` starts with the box from viewportBox(0, 0, w, h) as both viewport and scissor, with
    // the scissor test off.
    own = Area{whole, whole, false};
    // An incomplete framebuffer is deleted again. `valid` then reports false, and begin, end and
    // the bind methods do nothing.
    if (!complete)
        destroy();
}

void PBufferFBO::destroy()
{
    // Drawing is ended first, so the window's framebuffer, buffers and area come back before the
    // objects are deleted.
    if (drawing)
        end();
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    if (depthStencil != 0)
        glDeleteRenderbuffers(1, &depthStencil);
    if (texture != 0)
        glDeleteTextures(1, &texture);
    framebuffer = 0;
    depthStencil = 0;
    texture = 0;
    storage.release();
}

PBufferFBO::Area PBufferFBO::currentArea()
{
    Area area;
    glGetIntegerv(GL_VIEWPORT, area.viewport.data());
    glGetIntegerv(GL_SCISSOR_BOX, area.scissor.data());
    area.scissorTest = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    return area;
}

void PBufferFBO::loadArea(const Area& area)
{
    glViewport(area.viewport[0], area.viewport[1], area.viewport[2], area.viewport[3]);
    glScissor(area.scissor[0], area.scissor[1], area.scissor[2], area.scissor[3]);
    if (area.scissorTest)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
}

void PBufferFBO::begin()
{
    if (!valid() || drawing)
        return;
    // The window's area is saved before the switch, so `end` can restore it.
    window = currentArea();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    loadArea(own);
    drawing = true;
}

void PBufferFBO::end()
{
    if (!valid() || !drawing)
        return;
    // Viewport or scissor changes made while drawing are kept for the next `begin`.
    own = currentArea();
    // Binding 0 with GL_BACK returns drawing and reading to the default framebuffer's back buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    loadArea(window);
    drawing = false;
    if (mipmap)
        buildMipmaps();
}

void PBufferFBO::buildMipmaps() const
{
    GLint bound = 0;
    // The caller's texture binding is saved and restored around the regeneration.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

void PBufferFBO::bindTexture()
{
    if (!valid())
        return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
}

void PBufferFBO::unbindTexture()
{
    // Only texturing is disabled; the texture stays bound.
    if (valid())
        glDisable(GL_TEXTURE_2D);
}

} // namespace Rend
