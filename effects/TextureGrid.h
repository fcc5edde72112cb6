#pragma once
// What the texture-grid effects (distort, deformer, diffusion) share when
// they draw: the unit square with y down, the texture on unit 0 with
// repeating wraps (displaced coordinates wrap around), modulated by a
// colour, and the grid's quads drawn in the effect's draw mode.
#include "core/Ref.h"
#include "effects/Effect.h"
#include "effects/Frame2D.h"
#include "render/Texture.h"

#include <functional>

namespace Rend {
class Renderer;
}

namespace EFX {

// Runs `drawGrid` once, or twice for the effect's two-draw modes, each time
// after setting the colour to the effect's "Color" at the time, inside the
// frame; unbinds the texture afterwards.
void drawTextureGrid(Rend::Renderer& renderer, const Effect& effect, const Core::Ref<Rend::Texture>& texture,
                     float time, Frame2D::Culling culling, const std::function<void()>& drawGrid);

} // namespace EFX
