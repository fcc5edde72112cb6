#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "render/Font.h"

namespace EFX {

// A text in one of the demo's fonts, centred on a point of the 640 x 480
// virtual screen (y down), scaled and rotated about a pivot, tinted and
// drawn in the effect's draw mode. The text is its value at time 0.
class TextEffect : public Effect {
public:
    TextEffect();

    void prepare() override;
    void unprepare() override {}
    void render(Rend::Renderer* renderer, float time) override;

private:
    Core::Ref<Rend::Font> font;
};

} // namespace EFX
