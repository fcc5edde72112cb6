#pragma once
#include "image/ImageLoader.h"

namespace Img {

// JPEG pictures through libjpeg, read from the resource's bytes. Data that
// ends early decodes as if an end-of-image marker followed.
class ImageLoaderJPEG : public ImageLoader {
public:
    ImageLoaderJPEG() : ImageLoader("jpg:JPG:jpeg:JPEG") {}

    Core::Ref<Image> load1D(const Core::Ref<Core::Resource>& resource, int32_t format) override;
    Core::Ref<Image> load2D(const Core::Ref<Core::Resource>& resource, int32_t format) override;
};

} // namespace Img
