#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "render/GLSLProgram.h"
#include "render/Texture.h"

namespace EFX {

// The "Texture" stretched over a rectangle of "Rect. Width" x "Rect. Height"
// units of the 640 x 480 virtual screen (y up), centred on "Position",
// through the GLSL program that "Filter" names; the program also gets the
// texel size of a "Width" x "Height" texture. There is no ARB path: without
// the GLSL extensions nothing is drawn.
class FilterEffect : public Effect {
public:
    FilterEffect();

    void prepare() override;
    // Drops the program; the texture stays until the next prepare.
    void unprepare() override;
    void render(Rend::Renderer* renderer, float time) override;

private:
    Core::Ref<Rend::Texture> texture;
    Core::Ref<Rend::GLSLProgram> glslProgram;
};

} // namespace EFX
