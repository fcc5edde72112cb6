#pragma once
#include "core/Ref.h"
#include "image/Image.h"
#include "image/Image1D.h"
#include "image/Image2D.h"

#include <cstdint>

namespace Img {

// Packs one decoded pixel (8-bit samples r, g, b and, with `hasAlpha`, a)
// into a packed value of the wanted format. Colour with alpha comes out
// premultiplied by alpha; formats outside 0 to 10 give 0.
uint32_t packPixel(int32_t format, const uint8_t* samples, bool hasAlpha);

// The image a decoder fills row by row: a 2-D image takes every row, a 1-D
// image the first row only.
class DecodedImage {
public:
    // `dimensions` is 1 or 2.
    DecodedImage(int dimensions, int32_t width, int32_t height, int32_t format);

    // How many rows the image takes, from the first decoded row on.
    int32_t rowsWanted() const { return rows; }
    // Converts one decoded row of 8-bit samples, `channels` (3 or 4) per
    // pixel, into row y; rows past rowsWanted are ignored.
    void putRow(int32_t y, const uint8_t* samples, int channels);

    Core::Ref<Image> image() const;

private:
    Core::Ref<Image1D> line;
    Core::Ref<Image2D> picture;
    int32_t width;
    int32_t rows;
    int32_t format;
};

} // namespace Img
