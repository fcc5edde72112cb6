/*
 * A ProgramBlurEffect built with true, whose unprepare drops its programs.
 */
#include "effects/GlowEffect.h"

namespace EFX {

GlowEffect::GlowEffect() : ProgramBlurEffect(true) {}

void GlowEffect::unprepare()
{
    dropPrograms();
}

} // namespace EFX
