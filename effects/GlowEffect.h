#pragma once
#include "effects/ProgramBlurEffect.h"

namespace EFX {

// The glow picture through the demo's "glow" program: a first pass that
// weights the Source by Multiply and gets Color, then the blur's passes with
// Factor.
class GlowEffect : public ProgramBlurEffect {
public:
    GlowEffect();
    // Drops the programs; the textures stay until the next prepare.
    void unprepare() override;
};

} // namespace EFX
