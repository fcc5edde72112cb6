/*
 * Constructs the spiral blur as a ZoomBlurEffect given true, the flag the radial blur passes as
 * false.
 */
#include "effects/SpiralBlurEffect.h"

namespace EFX {

SpiralBlurEffect::SpiralBlurEffect() : ZoomBlurEffect(true) {}

} // namespace EFX
