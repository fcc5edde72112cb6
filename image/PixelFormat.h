#pragma once
#include <cstdint>

namespace Img {

// Pixel-format codes shared by images, decoders and texture uploads. Images
// carry the code as a plain 32-bit value, since archives may hold any number.
enum PixelFormat : int32_t {
    Red = 0,
    Green = 1,
    Blue = 2,
    Alpha = 3,
    Luminance = 4,
    Intensity = 5,
    LuminanceAlpha = 6,
    RGB = 7,
    RGBA = 8,
    BGR = 9,
    BGRA = 10,
};

// The OpenGL pixel format of a code (GL_RED ... GL_BGRA); 0 outside 0 to 10.
uint32_t glPixelFormat(int32_t format);

} // namespace Img
