#pragma once
// The state sets that the example's scenes name: textured surfaces, and
// glowing sprites that add their light and hide nothing behind them.
#include "DemoBuilder.h"

#include <string>

namespace Example {

// The sampler that the lighting programs read a surface's texture from.
inline constexpr const char* kSurfaceSampler = "Texture";

// A state set of the name whose texture state binds the library's texture
// to unit 0, or to the sampler kSurfaceSampler while a GLSL program is bound.
void addTexturedStateSet(DemoBuilder& demo, const std::string& name, const std::string& texture);
// The same texture state, blended additively (source alpha, one), with the
// depth test on and depth writes off.
void addGlowStateSet(DemoBuilder& demo, const std::string& name, const std::string& texture);

} // namespace Example
