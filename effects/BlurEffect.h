#pragma once
#include "effects/ProgramBlurEffect.h"

namespace EFX {

// The separable blur through the demo's "blur" program, Factor on every
// pass.
class BlurEffect : public ProgramBlurEffect {
public:
    BlurEffect();
    // Drops the textures and the programs.
    void unprepare() override;
};

} // namespace EFX
