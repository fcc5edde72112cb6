/*
 * Builds and binds a depth-component 2-D texture whose size comes from the stream. `read` takes
 * the base texture record, then the name, width and height. `create` gives the GL object storage
 * only when the storage claim accepts that size, so `bind` may find an object without storage.
 * `bind` creates the object on first use and sets the comparison mode on every call, while
 * `unbind` only disables 2-D texturing.
 */
#include "render/DepthTexture.h"

#include "core/Stream.h"

#include <GL/glew.h>

namespace Rend {

namespace {

// A depth texel as the driver keeps it (24 or 32 bits).
constexpr int64_t kDepthBytes = 4;

} // namespace

DepthTexture::DepthTexture()
{
    target = GL_TEXTURE_2D;
}

void DepthTexture::read(std::istream& in)
{
    Texture::read(in);
    name = Core::readString(in);
    const int32_t w = Core::readI32(in);
    const int32_t h = Core::readI32(in);
    // Once the GL object exists, its storage already has the earlier size, so the streamed sizes
    // are read but dropped to keep width and height matching it.
    if (id == 0) {
        width = w;
        height = h;
    }
}

void DepthTexture::write(std::ostream& out)
{
    Texture::write(out);
    Core::writeString(out, name);
    Core::writeValue(out, width);
    Core::writeValue(out, height);
}

void DepthTexture::create()
{
    if (exists())
        return;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glEnable(GL_TEXTURE_2D);
    // Sizes that GL cannot take, or storage past the archive's budget, leave
    // the object without storage.
    if (storage.claim(name, GL_TEXTURE_2D, width, height, 1, kDepthBytes, false))
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE,
                     nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glDisable(GL_TEXTURE_2D);
}

void DepthTexture::bind()
{
    if (!exists())
        create();
    glBindTexture(GL_TEXTURE_2D, id);
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE_ARB, GL_INTENSITY);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_COMPARE_R_TO_TEXTURE_ARB);
}

void DepthTexture::unbind()
{
    glDisable(GL_TEXTURE_2D);
}

} // namespace Rend
