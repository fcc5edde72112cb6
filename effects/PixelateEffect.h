#pragma once
#include "effects/ScreenFilterEffect.h"

namespace EFX {

// The "Texture" through the demo's pixelate program; "PixelateSize" reaches it unchanged.
class PixelateEffect : public ScreenFilterEffect {
public:
    PixelateEffect();
};

} // namespace EFX
