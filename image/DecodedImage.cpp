#include "image/DecodedImage.h"

namespace Img {

uint32_t packPixel(int32_t format, const uint8_t* s, bool hasAlpha)
{
    const uint32_t r = s[0], g = s[1], b = s[2];
    const uint32_t a = hasAlpha ? s[3] : 255;
    const uint32_t luminance = (54 * r + 182 * g + 19 * b) / 255;
    switch (format) {
    case Red:
        return r;
    case Green:
        return g;
    case Blue:
        return b;
    case Alpha:
        return hasAlpha ? a : luminance;
    case Luminance:
    case Intensity:
        return luminance;
    case LuminanceAlpha:
        return hasAlpha ? (luminance * a / 255) << 8 | a : luminance * 257;
    case RGB:
    case BGR:
        return r << 16 | g << 8 | b;
    case RGBA:
    case BGRA:
        return (r * a / 255) << 24 | (g * a / 255) << 16 | (b * a / 255) << 8 | a;
    default:
        return 0;
    }
}

DecodedImage::DecodedImage(int dimensions, int32_t w, int32_t h, int32_t f) : width(w), rows(h), format(f)
{
    if (dimensions == 1) {
        line = new Image1D();
        line->allocate(w, f);
        rows = 1;
    } else {
        picture = new Image2D();
        picture->allocate(w, h, f);
    }
}

void DecodedImage::putRow(int32_t y, const uint8_t* samples, int channels)
{
    if (y < 0 || y >= rows)
        return;
    const bool hasAlpha = channels == 4;
    for (int32_t x = 0; x < width; ++x, samples += channels) {
        const uint32_t value = packPixel(format, samples, hasAlpha);
        if (line)
            line->setPixel(x, value);
        else
            picture->setPixel(x, y, value);
    }
}

Core::Ref<Image> DecodedImage::image() const
{
    if (line)
        return line;
    return picture;
}

} // namespace Img
