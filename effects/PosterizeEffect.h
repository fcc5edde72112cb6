#pragma once
#include "effects/ScreenFilterEffect.h"

namespace EFX {

// The "Texture" through the demo's posterize program; "PosterizeLevel" reaches it unchanged.
class PosterizeEffect : public ScreenFilterEffect {
public:
    PosterizeEffect();
};

} // namespace EFX
