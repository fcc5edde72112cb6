/*
 * Reads and writes the texture's name, size and format, makes a GL 2-D texture with storage for
 * those values, and copies frame-buffer rectangles into it. `create` asks the storage claim for
 * budget before it specifies level 0. `select` creates the object lazily before binding it.
 * `copyFromFrameBuffer` checks the rectangle with `copyFits` against the texture size and the
 * driver's limits.
 */
#include "render/InternalTexture.h"

#include "core/Stream.h"
#include "image/Image.h"
#include "render/GLLimits.h"
#include "render/Renderer.h"
#include "render/TextureFormat.h"

#include <GL/glew.h>

#include <algorithm>

namespace Rend {

InternalTexture::InternalTexture()
{
    target = GL_TEXTURE_2D;
}

void InternalTexture::read(std::istream& in)
{
    Texture::read(in);
    name = Core::readString(in);
    const int32_t w = Core::readI32(in);
    const int32_t h = Core::readI32(in);
    const int32_t f = Core::readI32(in);
    // A stream read while the texture exists keeps the live size and format, so the recorded
    // values still match the GL storage.
    if (id == 0) {
        width = w;
        height = h;
        format = f;
    }
}

void InternalTexture::write(std::ostream& out)
{
    Texture::write(out);
    Core::writeString(out, name);
    Core::writeValue(out, width);
    Core::writeValue(out, height);
    Core::writeValue(out, format);
}

void InternalTexture::create()
{
    if (!exists())
        glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glEnable(GL_TEXTURE_2D);
    Renderer::setTextureFilter(GL_TEXTURE_2D, filter);
    // A mipmapped filter has GL regenerate the levels whenever level 0 changes.
    if (mipmapped(filter))
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    // A format code or size that GL cannot take, or storage past the
    // archive's budget, leaves the object without storage rather than
    // raising a GL error.
    const std::optional<TextureFormat> f = textureFormat(format);
    // glTexImage2D with a null pointer reserves storage without uploading pixels.
    if (f && storage.claim(name, GL_TEXTURE_2D, width, height, 1, Img::Image::bytesPerPixel(format),
                           mipmapped(filter)))
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f->internal), width, height, 0, f->transfer,
                     GL_UNSIGNED_BYTE, nullptr);
    // Texturing is switched off again, because `create` only prepares the object.
    glDisable(GL_TEXTURE_2D);
}

void InternalTexture::select()
{
    if (!exists())
        create();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id);
}

void InternalTexture::bind()
{
    select();
    flipTextureCoordinates(true);
}

void InternalTexture::unbind()
{
    // A texture that was never created has nothing to undo.
    if (id == 0)
        return;
    flipTextureCoordinates(false);
    glDisable(GL_TEXTURE_2D);
}

bool InternalTexture::copyFits(int64_t xoffset, int64_t yoffset, int64_t x, int64_t y, int64_t w, int64_t h) const
{
    // Every frame buffer lies within the driver's largest viewport and
    // render target; a source rectangle wholly beyond that reads nothing.
    const GLLimits& l = glLimits();
    const int64_t reach = std::max({l.maxViewportWidth, l.maxViewportHeight, l.maxRenderbufferSize});
    // The checks run in 64 bits, so sums such as xoffset + w cannot overflow. In a 256-wide
    // texture, xoffset 200 fits with w 56 but not with w 57.
    return storage.getBytes() > 0 && w >= 0 && h >= 0 && xoffset >= 0 && yoffset >= 0 && xoffset + w <= width &&
           yoffset + h <= height && x + w > -reach && x < reach && y + h > -reach && y < reach;
}

void InternalTexture::copyFromFrameBuffer(int32_t xoffset, int32_t yoffset, int32_t x, int32_t y, int32_t w,
                                          int32_t h)
{
    select();
    if (copyFits(xoffset, yoffset, x, y, w, h)) {
        if (mipmapped(filter))
            glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, xoffset, yoffset, x, y, w, h);
    }
    // The texture stays bound, but texturing is off after the copy.
    glDisable(GL_TEXTURE_2D);
}

} // namespace Rend
