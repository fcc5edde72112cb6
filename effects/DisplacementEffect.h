#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "render/ARBProgram.h"
#include "render/GLSLProgram.h"
#include "render/Texture.h"

namespace EFX {

// The "Texture" over the whole screen through the demo's displacement program,
// which also reads the "Displacement Map" and takes a texel size, a scale and
// an offset. The virtual screen is Width x Height units (y up): they change
// the texel size, never the quad's extent. The picture texture is left with
// repeat wrapping.
class DisplacementEffect : public Effect {
public:
    DisplacementEffect();

    void prepare() override;
    // Drops the programs; both textures stay until the next prepare.
    void unprepare() override;
    void render(Rend::Renderer* renderer, float time) override;

private:
    Core::Ref<Rend::Texture> displacementMap;
    Core::Ref<Rend::Texture> texture;
    Core::Ref<Rend::GLSLProgram> glslProgram;
    Core::Ref<Rend::FragmentProgram> fragmentProgram;
};

} // namespace EFX
