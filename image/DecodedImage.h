#pragma once
#include "core/Ref.h"
#include "image/Image.h"
#include "image/Image1D.h"
#include "image/Image2D.h"

#include <cstdint>
#include <string>

namespace Img {

// The image a decoder fills row by row: a 2-D image takes every row, a 1-D
// image the first row only. Decoded pixels (8-bit r, g, b and maybe a) become
// packed values of the wanted format: colour with alpha is premultiplied by
// alpha, and formats outside 0 to 10 stay 0.
class DecodedImage {
public:
    // `dimensions` is 1 or 2. The image is named after the resource before
    // its pixels are allocated, so that a picture which would cross the
    // picture budget ends loading with an error naming the resource.
    DecodedImage(const std::string& name, int dimensions, int32_t width, int32_t height, int32_t format);

    // Whether a picture of this size is one we decode: at most 2^26 pixels
    // (8192 x 8192) in the rows it takes. A small file can honestly describe
    // far more (a 1-bit PNG expands 32 times into RGBA), more than any
    // texture holds.
    static bool fits(int dimensions, int32_t width, int32_t height);

    // How many rows the image takes, from the first decoded row on.
    int32_t rowsWanted() const { return rows; }
    // Converts one decoded row of 8-bit samples, `channels` (3, or 4 with
    // alpha) per pixel, into row y; rows past rowsWanted are ignored.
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
