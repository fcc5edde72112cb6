#include "render/TextureLibrary.h"

#include "core/ObjectIO.h"
#include "core/Stream.h"
#include "render/TextureImage.h"

namespace Rend {

TextureLibrary* TextureLibrary::self = nullptr;

TextureLibrary& TextureLibrary::instance()
{
    if (!self)
        self = new TextureLibrary();
    return *self;
}

void TextureLibrary::destroy()
{
    delete self;
    self = nullptr;
}

Core::Ref<Texture> TextureLibrary::find(const std::string& name) const
{
    for (const auto& texture : textures)
        if (texture->matches(name))
            return texture;
    return nullptr;
}

void TextureLibrary::add(Core::Ref<Texture> texture)
{
    textures.push_back(std::move(texture));
}

void TextureLibrary::read(std::istream& in)
{
    textures.clear();
    const uint32_t count = Core::readU32(in);
    // Each texture is read before it is stored: a count larger than the
    // stream ends in the read's error, not in a large allocation.
    for (uint32_t i = 0; i < count; ++i) {
        Core::Ref<Texture> texture = Core::read<Texture>(in);
        const auto image = Core::dynamicCast<TextureImage>(texture);
        if (image && !image->getImage())
            continue;
        textures.push_back(std::move(texture));
    }
}

void TextureLibrary::write(std::ostream& out) const
{
    Core::writeValue(out, static_cast<uint32_t>(textures.size()));
    for (const auto& texture : textures)
        Core::write(out, texture);
}

} // namespace Rend
