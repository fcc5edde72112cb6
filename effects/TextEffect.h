#pragma once
#include "core/Ref.h"
#include "core/Value.h"
#include "effects/Effect.h"
#include "render/Font.h"

namespace EFX {

// A text in one of the demo's fonts, centred on a point of the 640 x 480
// virtual screen (y down), scaled and rotated about a pivot, tinted and
// drawn in the effect's draw mode. The text is its value at time 0, kept
// whole; a frame draws its first Rend::Font::kMaxGlyphsDrawn glyphs in
// reading order.
class TextEffect : public Effect {
public:
    TextEffect();

    void prepare() override;
    void unprepare() override {}
    void render(Rend::Renderer* renderer, float time) override;

private:
    // The text's value at time 0, read anew into storage kept from frame to frame.
    void readText();

    Core::Ref<Rend::Font> font;
    Core::StringValue text;
};

} // namespace EFX
