/*
 * Maps format codes to pixel sizes and moves packed pixel values to and from memory, most
 * significant byte first.
 */
#include "image/Image.h"

namespace Img {

std::array<uint8_t, 4> unpackBytes(uint32_t value)
{
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

int32_t Image::bytesPerPixel(int32_t format)
{
    switch (format) {
    case Red:
    case Green:
    case Blue:
    case Alpha:
    case Luminance:
    case Intensity:
        return 1;
    case LuminanceAlpha:
        return 2;
    case RGB:
    case BGR:
        return 3;
    case RGBA:
    case BGRA:
        return 4;
    // Unknown codes get size 0, which leaves an image without a pixel block.
    default:
        return 0;
    }
}

void Image::storePixel(uint8_t* at, int32_t bytes, uint32_t value)
{
    const std::array<uint8_t, 4> all = unpackBytes(value);
    // Takes the low bytes: with 3 bytes, 0x00AABBCC stores AA, BB, CC.
    for (int32_t i = 0; i < bytes; ++i)
        at[i] = all[static_cast<size_t>(4 - bytes + i)];
}

uint32_t Image::loadPixel(const uint8_t* at, int32_t bytes)
{
    uint32_t value = 0;
    // The inverse of storePixel; 0 bytes reads as 0.
    for (int32_t i = 0; i < bytes; ++i)
        value = (value << 8) | at[i];
    return value;
}

} // namespace Img
