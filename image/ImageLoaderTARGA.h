#pragma once
#include "image/ImageLoader.h"

namespace Img {

// TGA names are recognised but not decoded: every load gives no image.
class ImageLoaderTARGA : public ImageLoader {
public:
    ImageLoaderTARGA() : ImageLoader("tga:TGA") {}
};

} // namespace Img
