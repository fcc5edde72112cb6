#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "render/ARBProgram.h"
#include "render/GLSLProgram.h"
#include "render/Texture.h"

#include <string>

namespace EFX {

// The shader filters that draw one "Texture" over the whole 640 x 480
// virtual screen (y up) through the demo's program of their stem (".glsl",
// else ".fp"), fed with "Color" and, for some, one float input. The GLSL
// program gets the uniforms "Color" and the input by its key, the texture on
// its sampler "Texture"; the ARB program gets "Color" in local parameter 0,
// or with an input the input in 0 and "Color" in 1, the texture on unit 0.
class ScreenFilterEffect : public Effect {
public:
    // Resolves the texture, the program and the draw mode at time 0.
    void prepare() override;
    // Drops the programs; the texture stays until the next prepare.
    void unprepare() override;
    void render(Rend::Renderer* renderer, float time) override;

protected:
    // Registers "Texture", "Color" and, unless `input` is empty, the float
    // input under that key.
    explicit ScreenFilterEffect(std::string stem, std::string input = {}, const std::string& description = {},
        float inputDefault = 0.0f);

private:
    std::string stem;
    std::string input;
    float inputDefault;
    Core::Ref<Rend::Texture> texture;
    Core::Ref<Rend::GLSLProgram> glslProgram;
    Core::Ref<Rend::FragmentProgram> fragmentProgram;
};

} // namespace EFX
