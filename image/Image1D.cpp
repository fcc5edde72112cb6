/*
 * Allocates, writes and reads one row of packed pixels, checking every access against the row.
 */
#include "image/Image1D.h"

#include <algorithm>

namespace Img {

void Image1D::allocate(int32_t w, int32_t f)
{
    // A negative width becomes 0, giving an empty block.
    const int32_t newWidth = std::max(w, 0);
    const int32_t newBpp = bytesPerPixel(f);
    // Claimed before any member changes, so a throw leaves the old format and block.
    claim.claim(getName(), static_cast<uint64_t>(newWidth), 1, 1, static_cast<uint64_t>(newBpp));
    setFormat(f);
    bpp = newBpp;
    width = newWidth;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(bpp), 0);
}

void Image1D::setPixel(int32_t x, uint32_t value)
{
    if (contains(x))
        storePixel(&pixels[static_cast<size_t>(x) * static_cast<size_t>(bpp)], bpp, value);
}

uint32_t Image1D::getPixel(int32_t x) const
{
    return contains(x) ? loadPixel(&pixels[static_cast<size_t>(x) * static_cast<size_t>(bpp)], bpp) : 0;
}

} // namespace Img
