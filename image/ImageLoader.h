#pragma once
#include "core/Ref.h"
#include "core/Resource.h"
#include "image/Image.h"

#include <cstdint>
#include <string>

namespace Img {

// A decoder for the pictures whose names end in one of its extensions. Every
// load returns the new image or an empty reference; the defaults decode
// nothing.
class ImageLoader {
public:
    // `extensions`: the accepted extensions separated by ':', e.g. "png:PNG".
    explicit ImageLoader(std::string extensions) : extensions(std::move(extensions)) {}
    virtual ~ImageLoader() = default;
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    virtual Core::Ref<Image> load1D(const Core::Ref<Core::Resource>& resource, int32_t format);
    virtual Core::Ref<Image> load2D(const Core::Ref<Core::Resource>& resource, int32_t format);
    virtual Core::Ref<Image> load3D(const Core::Ref<Core::Resource>& resource, int32_t format);

    // True when the text after the name's last '.' is exactly one of the
    // extensions (case-sensitive); false for a name without a '.'.
    bool handles(const std::string& name) const;

private:
    std::string extensions;
};

} // namespace Img
