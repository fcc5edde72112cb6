#pragma once
#include "image/ImageLoader.h"

namespace Img {

// PNG pictures through libpng, read from the resource's bytes.
class ImageLoaderPNG : public ImageLoader {
public:
    ImageLoaderPNG() : ImageLoader("png:PNG") {}

    Core::Ref<Image> load1D(const Core::Ref<Core::Resource>& resource, int32_t format) override;
    Core::Ref<Image> load2D(const Core::Ref<Core::Resource>& resource, int32_t format) override;
};

} // namespace Img
