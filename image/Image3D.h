#pragma once
#include "image/Image.h"
#include "image/PictureBudget.h"

#include <cstdint>
#include <vector>

namespace Img {

// A volume of width x height x depth pixels, tightly packed, for 3-D texture
// uploads. No loader produces one.
class Image3D : public Image {
public:
    // Sets the format and makes a zeroed block (none when a side is below 1
    // or the format has no size), replacing any earlier block. The block's
    // bytes are claimed from the picture budget first: a block that would
    // cross it throws std::runtime_error naming the image, which stays as it
    // was.
    void allocate(int32_t width, int32_t height, int32_t depth, int32_t format);

    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    int32_t getDepth() const { return depth; }
    int32_t getBytesPerPixel() const { return bpp; }
    const uint8_t* getData() const { return pixels.empty() ? nullptr : pixels.data(); }
    uint8_t* getData() { return pixels.empty() ? nullptr : pixels.data(); }

private:
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t bpp = 0;
    std::vector<uint8_t> pixels;
    PictureClaim claim;
};

} // namespace Img
