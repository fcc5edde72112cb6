#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "render/ARBProgram.h"
#include "render/GLSLProgram.h"
#include "render/Texture.h"

#include <cstdint>

namespace EFX {

// The "Texture" over the whole 640 x 480 virtual screen (y up) through one of
// the demo's four dithering programs, chosen by "Dither" when the effect is
// prepared: "Average", "Ordered", "Random" or "AWP". The programs get the
// colour, a size derived from the viewport and, but for "Average", one or
// two pattern textures that are left with repeat wrapping.
class DitherEffect : public Effect {
public:
    // Selecting the default "Dither" prepares the effect once.
    DitherEffect();

    void prepare() override;
    // Drops the textures and the programs; the mode stays.
    void unprepare() override;
    void render(Rend::Renderer* renderer, float time) override;

    // The mode fixed by the last prepare, 0 to 3.
    int32_t getMode() const { return mode; }

private:
    int32_t mode = 0;
    Core::Ref<Rend::Texture> texture;
    Core::Ref<Rend::Texture> pattern1;
    Core::Ref<Rend::Texture> pattern2;
    Core::Ref<Rend::GLSLProgram> glslProgram;
    Core::Ref<Rend::FragmentProgram> fragmentProgram;
};

} // namespace EFX
