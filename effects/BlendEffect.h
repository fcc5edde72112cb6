#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "render/GLSLProgram.h"
#include "render/Texture.h"

namespace EFX {

// Combines "Base" (sampler "Texture0") and "Decal" (sampler "Texture1")
// through the GLSL program that "Blender" names, over the whole 640 x 480
// virtual screen (y up). There is no ARB path.
class BlendEffect : public Effect {
public:
    BlendEffect();

    void prepare() override;
    // Drops the program and both textures.
    void unprepare() override;
    void render(Rend::Renderer* renderer, float time) override;

private:
    Core::Ref<Rend::Texture> base;
    Core::Ref<Rend::Texture> decal;
    Core::Ref<Rend::GLSLProgram> glslProgram;
};

} // namespace EFX
