/*
 * Constructs the radial blur as a ZoomBlurEffect given false, where the spiral blur passes true.
 */
#include "effects/RadialBlurEffect.h"

namespace EFX {

RadialBlurEffect::RadialBlurEffect() : ZoomBlurEffect(false) {}

} // namespace EFX
