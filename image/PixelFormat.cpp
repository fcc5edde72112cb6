#include "image/PixelFormat.h"

#include <array>
#include <cstddef>

namespace Img {

uint32_t glPixelFormat(int32_t format)
{
    static constexpr std::array<uint32_t, 11> kGLFormats = {
        0x1903, // GL_RED
        0x1904, // GL_GREEN
        0x1905, // GL_BLUE
        0x1906, // GL_ALPHA
        0x1909, // GL_LUMINANCE
        0x8049, // GL_INTENSITY
        0x190A, // GL_LUMINANCE_ALPHA
        0x1907, // GL_RGB
        0x1908, // GL_RGBA
        0x80E0, // GL_BGR
        0x80E1, // GL_BGRA
    };
    if (format < 0 || format >= static_cast<int32_t>(kGLFormats.size()))
        return 0;
    return kGLFormats[static_cast<size_t>(format)];
}

} // namespace Img
