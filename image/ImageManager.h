#pragma once
#include "core/Ref.h"
#include "core/Resource.h"
#include "image/Image.h"
#include "image/ImageLoader.h"

#include <memory>
#include <string>
#include <vector>

namespace Img {

// The process-wide keeper of decoded images. It picks a decoder by the
// resource name's extension and finds images by name or alias.
class ImageManager {
public:
    // The manager, created on first use; creating it registers
    // "ImageResource" with the factory registry.
    static ImageManager& instance();
    // Deletes the manager with its loaders and image references.
    static void destroy();

    // The first image, in decoding order, whose name equals the key, or
    // failing that whose alias does; empty when none matches.
    Core::Ref<Image> findByNameOrAlias(const std::string& key) const;

    // Decodes the resource with the first loader that handles its name. A
    // decoded image is kept and named after the resource; no loader or a
    // failed decode gives an empty reference. A picture whose pixels would
    // take the kept pictures past the budget (PictureBudget) throws
    // std::runtime_error naming the resource, before they are allocated.
    Core::Ref<Image> load1D(const Core::Ref<Core::Resource>& resource, int32_t format);
    Core::Ref<Image> load2D(const Core::Ref<Core::Resource>& resource, int32_t format);
    Core::Ref<Image> load3D(const Core::Ref<Core::Resource>& resource, int32_t format);

    const std::vector<Core::Ref<Image>>& getImages() const { return images; }

private:
    ImageManager();

    using LoadFunction = Core::Ref<Image> (ImageLoader::*)(const Core::Ref<Core::Resource>&, int32_t);
    Core::Ref<Image> load(const Core::Ref<Core::Resource>& resource, int32_t format, LoadFunction function);

    std::vector<Core::Ref<Image>> images;
    std::vector<std::unique_ptr<ImageLoader>> loaders;

    static ImageManager* self;
};

} // namespace Img
