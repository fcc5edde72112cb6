#pragma once
#include "image/ImageLoader.h"

namespace Img {

// TIFF names are recognised but not decoded: every load gives no image.
class ImageLoaderTIFF : public ImageLoader {
public:
    ImageLoaderTIFF() : ImageLoader("tiff:TIFF") {}
};

} // namespace Img
