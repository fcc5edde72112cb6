#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "render/Texture.h"

namespace EFX {

// One named texture as a coloured quad in the 640 x 480 virtual screen (y
// down), placed, rotated and scaled about a pivot, in the effect's draw mode.
class ImageEffect : public Effect {
public:
    ImageEffect();

    void prepare() override;
    void unprepare() override;
    void render(Rend::Renderer* renderer, float time) override;

private:
    Core::Ref<Rend::Texture> texture;
};

} // namespace EFX
