/*
 * Builds the posterize screen filter, giving PosterizeLevel 16.
 */
#include "effects/PosterizeEffect.h"

namespace EFX {

PosterizeEffect::PosterizeEffect() : ScreenFilterEffect("posterize", "PosterizeLevel", "posterize leve", 16.0f) {}

} // namespace EFX
