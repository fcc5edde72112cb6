/*
 * Reads and writes one texture unit's state after the base State block, in a fixed order: sampler
 * name, unit, texture name and environment.
 */
#include "render/TextureState.h"

#include "core/ObjectIO.h"
#include "core/Stream.h"
#include "render/TextureLibrary.h"

namespace Rend {

void TextureState::read(std::istream& in)
{
    State::read(in);
    samplerName = Core::readString(in);
    unit = Core::readI32(in);
    const std::string textureName = Core::readString(in);
    // The name is resolved now, so the texture library has to be read before any state that names
    // its textures.
    texture = textureName.empty() ? nullptr : TextureLibrary::instance().find(textureName);
    environment = Core::read<TextureEnv>(in);
}

void TextureState::write(std::ostream& out)
{
    State::write(out);
    Core::writeString(out, samplerName);
    Core::writeValue(out, unit);
    Core::writeString(out, texture ? texture->getName() : std::string());
    Core::write(out, environment);
}

} // namespace Rend
