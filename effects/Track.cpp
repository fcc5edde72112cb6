/*
 * Gives each track an integer "BPM" variable, 60 by default, stored under that name.
 */
#include "effects/Track.h"

#include "core/IntegerVariable.h"

namespace EFX {

Track::Track()
{
    Core::Ref<Core::IntegerVariable> bpm(new Core::IntegerVariable);
    bpm->setValue(60);
    bpm->setFlag1(1);
    bpm->setNotify(0);
    addVariable("BPM", bpm, "Beats per minute");
}

} // namespace EFX
