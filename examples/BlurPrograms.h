#pragma once
// The example demo's programs for the program blur and the glow, written for
// this project: "blur.glsl" and "glow.glsl", and "blur.fp" and "glow.fp" for
// the ARB path. Each pass takes five taps along its step ("scale", ARB local
// parameter 1) with binomial weights 1, 4, 6, 4, 1 and scales the result by
// "factor" (local parameter 0); the glow adds "color" (local parameter 2),
// which the glow sets for its first pass only. The GLSL vertex stage applies
// texture matrix 0, as the ARB path's fixed-function stage does, so that
// copied pictures stay the right way up.
#include "DemoBuilder.h"

namespace Example {

void addBlurPrograms(DemoBuilder& demo);

} // namespace Example
