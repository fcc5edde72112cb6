#pragma once
#include "effects/RadiusBlurEffect.h"

namespace Rend {
class Renderer;
}

namespace EFX {

// Blurs the source into the destination with the fixed-function pipeline:
// each pass averages its input with a copy of itself sampled through
// stretched coordinates, first along x, then along y, the reach doubling
// from pass to pass. The scratch rectangle counts the destination's pixels
// with y up. Needs GL_ARB_multitexture, GL_ARB_texture_env_combine and two
// texture units; without them it draws nothing.
class BoxBlurEffect : public RadiusBlurEffect {
public:
    BoxBlurEffect();

    void render(Rend::Renderer* renderer, float time) override;

    // Binds the texture on units 0 and 1 with the combiners that give
    // 0.5 x (colour x unit 0) + 0.5 x unit 1 in RGB, both wrapping with repeat.
    static void bindTwoTapUnits(Rend::Renderer& renderer, const Core::Ref<Rend::Texture>& texture);
    // Unbinds unit 1, then unit 0, which stays active.
    static void unbindTwoTapUnits(Rend::Renderer& renderer, const Core::Ref<Rend::Texture>& texture);
};

} // namespace EFX
