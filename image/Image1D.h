#pragma once
#include "image/Image.h"
#include "image/PictureBudget.h"

#include <cstdint>
#include <vector>

namespace Img {

// A row of pixels, tightly packed.
class Image1D : public Image {
public:
    // Sets the format and makes a zeroed block of width pixels (none for a
    // width below 1 or a format without a size), replacing any earlier block.
    // The block's bytes are claimed from the picture budget first: a block
    // that would cross it throws std::runtime_error naming the image, which
    // stays as it was.
    void allocate(int32_t width, int32_t format);

    int32_t getWidth() const { return width; }
    int32_t getBytesPerPixel() const { return bpp; }
    // The pixel block, or null when there is none.
    const uint8_t* getData() const { return pixels.empty() ? nullptr : pixels.data(); }
    uint8_t* getData() { return pixels.empty() ? nullptr : pixels.data(); }

    // Writes the packed value at x; nothing happens outside the row.
    void setPixel(int32_t x, uint32_t value);
    // The packed value at x; 0 outside the row.
    uint32_t getPixel(int32_t x) const;

private:
    bool contains(int32_t x) const { return !pixels.empty() && x >= 0 && x < width; }

    int32_t width = 0;
    int32_t bpp = 0;
    std::vector<uint8_t> pixels;
    PictureClaim claim;
};

} // namespace Img
