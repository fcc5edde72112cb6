#pragma once
#include "effects/ZoomBlurEffect.h"

namespace EFX {

// The zoom blur: every pass enlarges its input about a centre that moves
// from Center towards Origin.
class RadialBlurEffect : public ZoomBlurEffect {
public:
    RadialBlurEffect();
};

} // namespace EFX
