/*
 * Only passes the program name "tonemapping" to ScreenFilterEffect.
 */
#include "effects/TonemappingEffect.h"

namespace EFX {

TonemappingEffect::TonemappingEffect() : ScreenFilterEffect("tonemapping") {}

} // namespace EFX
