#pragma once
#include "image/Image.h"
#include "image/PictureBudget.h"

#include <cstdint>
#include <vector>

namespace Img {

// A picture of width x height pixels, tightly packed, rows from the first
// decoded row on.
class Image2D : public Image {
public:
    // Sets the format and makes a zeroed block of width x height pixels (none
    // when a side is below 1 or the format has no size), replacing any
    // earlier block. The block's bytes are claimed from the picture budget
    // first: a block that would cross it throws std::runtime_error naming
    // the image, which stays as it was.
    void allocate(int32_t width, int32_t height, int32_t format);

    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    int32_t getBytesPerPixel() const { return bpp; }
    // The pixel block, or null when there is none.
    const uint8_t* getData() const { return pixels.empty() ? nullptr : pixels.data(); }
    uint8_t* getData() { return pixels.empty() ? nullptr : pixels.data(); }

    // Writes the packed value at (x, y); nothing happens outside the image.
    void setPixel(int32_t x, int32_t y, uint32_t value);
    // The packed value at (x, y); 0 outside the image.
    uint32_t getPixel(int32_t x, int32_t y) const;

private:
    bool contains(int32_t x, int32_t y) const
    {
        return !pixels.empty() && x >= 0 && x < width && y >= 0 && y < height;
    }
    size_t offset(int32_t x, int32_t y) const
    {
        return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
               static_cast<size_t>(bpp);
    }

    int32_t width = 0;
    int32_t height = 0;
    int32_t bpp = 0;
    std::vector<uint8_t> pixels;
    PictureClaim claim;
};

} // namespace Img
