#pragma once
#include "effects/ZoomBlurEffect.h"

namespace EFX {

// The zoom blur whose copies also turn, pass i by Twist x i / n degrees,
// about a centre that moves from Center away from Origin.
class SpiralBlurEffect : public ZoomBlurEffect {
public:
    SpiralBlurEffect();
};

} // namespace EFX
