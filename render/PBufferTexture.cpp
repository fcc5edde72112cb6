/*
 * Exposes a render target's colour buffer as a 2-D texture. `read` asks the current renderer for a
 * target by name, size and mipmap flag, and `write` stores that target's values, or empty values
 * when there is none. `bind` and `unbind` forward to the target while flipping texture
 * coordinates.
 */
#include "render/PBufferTexture.h"

#include "core/Stream.h"
#include "render/Renderer.h"

#include <GL/glew.h>

namespace Rend {

PBufferTexture::PBufferTexture()
{
    target = GL_TEXTURE_2D;
}

void PBufferTexture::read(std::istream& in)
{
    Texture::read(in);
    const std::string name = Core::readString(in);
    const int32_t width = Core::readI32(in);
    const int32_t height = Core::readI32(in);
    const uint8_t mipmap = Core::readU8(in);
    // An empty name or no current renderer leaves the texture without a target; `bind` and
    // `unbind` then do nothing.
    pbuffer.reset();
    if (!name.empty() && Renderer::current)
        pbuffer = Renderer::current->createRenderTarget(name, width, height, mipmap);
}

void PBufferTexture::write(std::ostream& out)
{
    Texture::write(out);
    Core::writeString(out, pbuffer ? pbuffer->getName() : std::string());
    Core::writeValue(out, pbuffer ? pbuffer->getWidth() : 0);
    Core::writeValue(out, pbuffer ? pbuffer->getHeight() : 0);
    Core::writeValue(out, pbuffer ? pbuffer->getMipmap() : uint8_t{0});
}

const std::string& PBufferTexture::getName() const
{
    // A static empty string lets the returned reference outlive the call when there is no target.
    static const std::string none;
    return pbuffer ? pbuffer->getName() : none;
}

void PBufferTexture::bind()
{
    if (!pbuffer)
        return;
    pbuffer->bindTexture();
    flipTextureCoordinates(true);
}

void PBufferTexture::unbind()
{
    if (!pbuffer)
        return;
    pbuffer->unbindTexture();
    flipTextureCoordinates(false);
}

} // namespace Rend
