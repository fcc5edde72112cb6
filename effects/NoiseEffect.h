#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "math/Vector2.h"
#include "render/Texture.h"

namespace EFX {

// Covers the whole screen with the "Noise" texture repeated so that one texel
// falls on one viewport pixel, shifted by "Offset" texels and tinted by
// "Color", in the effect's draw mode. Fixed-function drawing only.
class NoiseEffect : public Effect {
public:
    NoiseEffect();

    // Resolves the texture and measures its texel scale, then the draw mode.
    void prepare() override;
    // Drops the texture; the texel scale stays.
    void unprepare() override;
    void render(Rend::Renderer* renderer, float time) override;

    // (1 / width, 1 / height) of the texture measured at the last prepare
    // that found one; 1 for a size that is not known or is 0.
    const Math::Vector2& getTexelScale() const { return texelScale; }

private:
    Math::Vector2 texelScale{1.0f, 1.0f};
    Core::Ref<Rend::Texture> noise;
};

} // namespace EFX
