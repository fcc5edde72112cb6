/*
 * Keeps the single image manager, which owns one loader per recognised format and every image it
 * has decoded. A load asks the loaders in registration order; the first that handles the name
 * decodes, and a result is renamed after the resource and kept.
 */
#include "image/ImageManager.h"

#include "core/CreatorRegistry.h"
#include "image/ImageLoaderJPEG.h"
#include "image/ImageLoaderPNG.h"
#include "image/ImageLoaderTARGA.h"
#include "image/ImageLoaderTIFF.h"
#include "image/ImageResource.h"

namespace Img {

ImageManager* ImageManager::self = nullptr;

ImageManager& ImageManager::instance()
{
    // Built lazily; after destroy the next call runs the constructor again.
    if (!self)
        self = new ImageManager();
    return *self;
}

void ImageManager::destroy()
{
    delete self;
    self = nullptr;
}

ImageManager::ImageManager()
{
    Core::CreatorRegistry::instance().registerClass<ImageResource>("ImageResource");
    loaders.push_back(std::make_unique<ImageLoaderJPEG>());
    loaders.push_back(std::make_unique<ImageLoaderPNG>());
    loaders.push_back(std::make_unique<ImageLoaderTARGA>());
    loaders.push_back(std::make_unique<ImageLoaderTIFF>());
}

Core::Ref<Image> ImageManager::findByNameOrAlias(const std::string& key) const
{
    for (const auto& image : images)
        if (image->getName() == key || image->getAlias() == key)
            return image;
    return nullptr;
}

Core::Ref<Image> ImageManager::load(const Core::Ref<Core::Resource>& resource, int32_t format, LoadFunction function)
{
    if (!resource)
        return nullptr;
    for (const auto& loader : loaders) {
        if (!loader->handles(resource->getName()))
            continue;
        // Calls the chosen virtual member, so an override runs; load3D reaches the base default
        // for every loader here.
        Core::Ref<Image> image = (loader.get()->*function)(resource, format);
        if (image) {
            image->getName() = resource->getName();
            images.push_back(image);
        }
        // The first handling loader settles the result: a failed decode returns empty without
        // trying later loaders.
        return image;
    }
    return nullptr;
}

Core::Ref<Image> ImageManager::load1D(const Core::Ref<Core::Resource>& resource, int32_t format)
{
    return load(resource, format, &ImageLoader::load1D);
}

Core::Ref<Image> ImageManager::load2D(const Core::Ref<Core::Resource>& resource, int32_t format)
{
    return load(resource, format, &ImageLoader::load2D);
}

Core::Ref<Image> ImageManager::load3D(const Core::Ref<Core::Resource>& resource, int32_t format)
{
    return load(resource, format, &ImageLoader::load3D);
}

} // namespace Img
