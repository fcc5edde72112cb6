/*
 * Builds the pixelate screen filter, giving PixelateSize 32.
 */
#include "effects/PixelateEffect.h"

namespace EFX {

PixelateEffect::PixelateEffect() : ScreenFilterEffect("pixelate", "PixelateSize", "pixelate size (1..256)", 32.0f) {}

} // namespace EFX
