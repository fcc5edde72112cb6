/*
 * Maps a pixel-format code to the internal and transfer formats for GL uploads. It replaces the
 * code's own enum where GL will not take that enum as an internal format, and it sets the unpack
 * alignment.
 */
#include "render/TextureFormat.h"

#include "image/PixelFormat.h"

#include <GL/glew.h>

namespace Rend {

std::optional<TextureFormat> textureFormat(int32_t code)
{
    // The code's own enum is looked up first. A 0 result makes the default case return nothing.
    const uint32_t own = Img::glPixelFormat(code);
    switch (code) {
    case Img::Green:
    case Img::Blue:
    case Img::BGR:
        return TextureFormat{GL_RGB, own};
    case Img::BGRA:
        return TextureFormat{GL_RGBA, own};
    case Img::Intensity:
        return TextureFormat{GL_INTENSITY, GL_LUMINANCE};
    default:
        if (own == 0)
            return std::nullopt;
        return TextureFormat{own, own};
    }
}

void initPixelStore()
{
    // Without this, GL expects each row to start on a 4-byte boundary, so a 3-byte RGB row 5
    // pixels wide (15 bytes) would be misread.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

} // namespace Rend
