/*
 * Allocates, writes and reads a packed width x height block, ignoring any access outside it.
 */
#include "image/Image2D.h"

#include <algorithm>

namespace Img {

void Image2D::allocate(int32_t w, int32_t h, int32_t f)
{
    const int32_t newWidth = std::max(w, 0);
    const int32_t newHeight = std::max(h, 0);
    const int32_t newBpp = bytesPerPixel(f);
    // Claimed first, so a throw over the budget leaves format, size and block as they were.
    claim.claim(getName(), static_cast<uint64_t>(newWidth), static_cast<uint64_t>(newHeight), 1,
                static_cast<uint64_t>(newBpp));
    setFormat(f);
    bpp = newBpp;
    width = newWidth;
    height = newHeight;
    // Computed in size_t: 8192 x 8192 x 4 gives 268435456 bytes.
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bpp), 0);
}

void Image2D::setPixel(int32_t x, int32_t y, uint32_t value)
{
    // Writes outside the image, or to an empty block, do nothing.
    if (contains(x, y))
        storePixel(&pixels[offset(x, y)], bpp, value);
}

uint32_t Image2D::getPixel(int32_t x, int32_t y) const
{
    return contains(x, y) ? loadPixel(&pixels[offset(x, y)], bpp) : 0;
}

} // namespace Img
