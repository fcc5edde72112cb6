#include "image/Image3D.h"

#include <algorithm>

namespace Img {

void Image3D::allocate(int32_t w, int32_t h, int32_t d, int32_t f)
{
    const int32_t newWidth = std::max(w, 0);
    const int32_t newHeight = std::max(h, 0);
    const int32_t newDepth = std::max(d, 0);
    const int32_t newBpp = bytesPerPixel(f);
    // The claim refuses a block whose size does not fit in 64 bits, before
    // the size below could wrap.
    claim.claim(getName(), static_cast<uint64_t>(newWidth), static_cast<uint64_t>(newHeight),
                static_cast<uint64_t>(newDepth), static_cast<uint64_t>(newBpp));
    setFormat(f);
    bpp = newBpp;
    width = newWidth;
    height = newHeight;
    depth = newDepth;
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(depth) *
                      static_cast<size_t>(bpp),
                  0);
}

} // namespace Img
