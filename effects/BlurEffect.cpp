/*
 * Builds the program blur and drops its textures and programs when unprepared.
 */
#include "effects/BlurEffect.h"

namespace EFX {

BlurEffect::BlurEffect() : ProgramBlurEffect(false) {}

void BlurEffect::unprepare()
{
    source.reset();
    destination.reset();
    dropPrograms();
}

} // namespace EFX
