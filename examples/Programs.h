#pragma once
// The example demo's GPU programs, written for this project: a GLSL and an
// ARB fragment program under each stem that the shader effects look up
// (tone mapping, pixelate, posterize, displacement and the four dithers), and
// the GLSL programs that its filter and blend effects name.
#include "DemoBuilder.h"

namespace Example {

// The filter's program: an emboss over the texture's texel size.
inline constexpr const char* kEmboss = "emboss.glsl";
// The blend's program: "Base" and "Decal" combined as screens combine.
inline constexpr const char* kScreenBlend = "screen.glsl";

void addPrograms(DemoBuilder& demo);
// The pictures those programs read besides the one they filter: "waves.png"
// (a displacement map), "grain.png" (noise), the dither thresholds
// "bayer.png", "thresholds.png" and "halftone.png", and "palette.png" (the
// two colours of a dither).
void addPatterns(DemoBuilder& demo);

} // namespace Example
