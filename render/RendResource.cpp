#include "render/RendResource.h"

#include "core/Stream.h"
#include "render/ShaderLibrary.h"
#include "render/TextureLibrary.h"

#include <stdexcept>

namespace Rend {

namespace {

constexpr std::array<char, 4> kMagic = {'R', 'E', 'N', 'D'};
constexpr uint8_t kVersion = 16;
constexpr uint8_t kFlags = 0;

} // namespace

RendResource::RendResource()
{
    priority = 100;
    setName("renderer.rend");
}

void RendResource::read(std::istream& in)
{
    Core::Resource::read(in);
    if (!in.read(magic.data(), magic.size()))
        Core::throwUnexpectedEnd();
    version = Core::readU8(in);
    flags = Core::readU8(in);
    if (magic != kMagic)
        throw std::runtime_error("unable to read rend resource");
    if (version != kVersion)
        throw std::runtime_error("unsupported rend resource version");
    if (flags != kFlags)
        throw std::runtime_error("unsupported rend resource flags");
    // Texture states find their textures while being read: textures first.
    TextureLibrary::instance().read(in);
    ShaderLibrary::instance().read(in);
}

void RendResource::write(std::ostream& out)
{
    Core::Resource::write(out);
    magic = kMagic;
    version = kVersion;
    flags = kFlags;
    out.write(magic.data(), magic.size());
    Core::writeValue(out, version);
    Core::writeValue(out, flags);
    TextureLibrary::instance().write(out);
    ShaderLibrary::instance().write(out);
}

} // namespace Rend
