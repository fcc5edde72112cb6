/*
 * Stores the renderer's libraries in one resource: the base resource record, a header with a
 * four-byte magic, the texture library, then the state-set library. Writing uses the same order as
 * reading.
 */
#include "render/RendResource.h"

#include "render/ShaderLibrary.h"
#include "render/TextureLibrary.h"

namespace Rend {

namespace {

// Written by write and checked by read.
constexpr std::array<char, 4> kMagic = {'R', 'E', 'N', 'D'};

} // namespace

RendResource::RendResource()
{
    priority = 100;
    setName("renderer.rend");
}

void RendResource::read(std::istream& in)
{
    Core::Resource::read(in);
    header.read(in, kMagic, "rend");
    // Texture states find their textures while being read: textures first.
    TextureLibrary::instance().read(in);
    ShaderLibrary::instance().read(in);
}

void RendResource::write(std::ostream& out)
{
    Core::Resource::write(out);
    header.write(out, kMagic);
    TextureLibrary::instance().write(out);
    ShaderLibrary::instance().write(out);
}

} // namespace Rend
