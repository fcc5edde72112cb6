/*
 * Declares the image resource's three properties with defaults. After the base read fills them
 * from the stream, it decodes the resource's bytes through the image manager according to Type and
 * gives a decoded image the Alias.
 */
#include "image/ImageResource.h"

#include "core/Property.h"
#include "image/ImageManager.h"

#include <stdexcept>

namespace Img {

namespace {

constexpr const char* kDefaultType = "2D";
constexpr int32_t kDefaultFormat = RGB;
constexpr const char* kDefaultAlias = "alias-name";

// The value of a property of the expected class, or the default when the
// stream held none or one of another class.
std::string stringValue(const Core::Resource& resource, const std::string& name, const std::string& fallback)
{
    const auto property = Core::dynamicCast<Core::StringProperty>(resource.find(name));
    return property ? property->getValue() : fallback;
}

int32_t integerValue(const Core::Resource& resource, const std::string& name, int32_t fallback)
{
    const auto property = Core::dynamicCast<Core::IntegerProperty>(resource.find(name));
    return property ? property->getValue() : fallback;
}

} // namespace

ImageResource::ImageResource()
{
    add(new Core::StringProperty("Type", kDefaultType));
    add(new Core::IntegerProperty("Format", kDefaultFormat));
    add(new Core::StringProperty("Alias", kDefaultAlias));
}

void ImageResource::read(std::istream& in)
{
    Core::Resource::read(in);
    const std::string type = stringValue(*this, "Type", kDefaultType);
    const std::string alias = stringValue(*this, "Alias", kDefaultAlias);
    const int32_t format = integerValue(*this, "Format", kDefaultFormat);

    ImageManager& manager = ImageManager::instance();
    // Wraps this object in the Core::Ref handle that the manager's load functions take.
    const Core::Ref<Core::Resource> self(this);
    Core::Ref<Image> image;
    // Type must match exactly: "2d" or any other unlisted text leaves the image empty and the read
    // ends without error.
    if (type == "1D")
        image = manager.load1D(self, format);
    else if (type == "2D")
        image = manager.load2D(self, format);
    else if (type == "3D")
        image = manager.load3D(self, format);
    else if (type == "CubeMap")
        throw std::runtime_error("CubeMap loading is not implemented yet!");
    // The alias is set after the manager has kept the image, so from here on findByNameOrAlias can
    // find it under the alias; a failed decode sets nothing.
    if (image)
        image->setAlias(alias);
}

} // namespace Img
