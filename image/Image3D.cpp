#include "image/Image3D.h"

#include <algorithm>

namespace Img {

void Image3D::allocate(int32_t w, int32_t h, int32_t d, int32_t f)
{
    setFormat(f);
    bpp = bytesPerPixel(f);
    width = std::max(w, 0);
    height = std::max(h, 0);
    depth = std::max(d, 0);
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(depth) *
                      static_cast<size_t>(bpp),
                  0);
}

} // namespace Img
