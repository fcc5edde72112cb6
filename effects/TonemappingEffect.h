#pragma once
#include "effects/ScreenFilterEffect.h"

namespace EFX {

// The "Texture" through the demo's tone-mapping program, over the whole screen.
class TonemappingEffect : public ScreenFilterEffect {
public:
    TonemappingEffect();
};

} // namespace EFX
