#pragma once
// The GLSL programs that light a per-pixel scene, one for each light kind,
// under the names the scene looks them up by. Each lights the surface with
// GL light 0 per fragment (diffuse, Blinn-Phong specular and the light's
// ambient), times the surface's texture at the sampler kSurfaceSampler and
// the vertex colour.
#include "DemoBuilder.h"

namespace Example {

void addLightingPrograms(DemoBuilder& demo);

} // namespace Example
