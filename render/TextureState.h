#pragma once
// One texture unit's state: the texture bound to a unit, or to the unit of a
// GLSL sampler uniform, with its texture environment.
#include "core/Ref.h"
#include "render/State.h"
#include "render/Texture.h"
#include "render/TextureEnv.h"

#include <string>

namespace Rend {

class TextureState : public State {
public:
    TextureState() : State(TextureType, false), environment(new TextureEnv()) {}

    // The GLSL sampler the texture is bound to while a GLSL program is the
    // only program bound; otherwise the texture goes to the unit.
    const std::string& getSamplerName() const { return samplerName; }
    void setSamplerName(const std::string& name) { samplerName = name; }
    int32_t getUnit() const { return unit; }
    const Core::Ref<Texture>& getTexture() const { return texture; }
    void setTexture(Core::Ref<Texture> t) { texture = std::move(t); }
    const Core::Ref<TextureEnv>& getEnvironment() const { return environment; }

    // The texture is looked up by name in the texture library while reading
    // (null for an empty name or one that nothing matches).
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    std::string samplerName;
    int32_t unit = 0;
    Core::Ref<Texture> texture;
    Core::Ref<TextureEnv> environment;
};

} // namespace Rend
