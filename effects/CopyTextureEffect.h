#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "render/Texture.h"

namespace EFX {

// Copies the rectangle of the current frame buffer that is as large as its
// destination texture and centred on a point of the 640 x 480 virtual screen
// (y down) into that texture, a named internal texture.
class CopyTextureEffect : public Effect {
public:
    CopyTextureEffect();

    void prepare() override;
    void unprepare() override {}
    void render(Rend::Renderer* renderer, float time) override;

private:
    Core::Ref<Rend::Texture> destination;
};

} // namespace EFX
