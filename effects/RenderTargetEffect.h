#pragma once
#include "effects/Effect.h"

#include <string>

namespace EFX {

// Switches the drawing that follows to a named render target, or back to the
// window under "screen", and clears the buffers its mask selects. The switch
// lasts until the next render-target effect, across frames.
class RenderTargetEffect : public Effect {
public:
    RenderTargetEffect();

    void prepare() override;
    void unprepare() override {}
    void render(Rend::Renderer* renderer, float time) override;

private:
    std::string renderTarget = "screen";
};

} // namespace EFX
