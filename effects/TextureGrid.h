#pragma once
// What the texture-grid effects (distort, deformer, diffusion) share when
// they draw: the unit square with y down, the texture on unit 0 with
// repeating wraps (displaced coordinates wrap around), modulated by a
// colour, and the grid's quads drawn in the effect's draw mode.
#include "core/Ref.h"
#include "effects/Frame2D.h"
#include "math/Vector4.h"
#include "render/Texture.h"

#include <functional>

namespace Rend {
class Renderer;
}

namespace EFX {

// Runs `drawGrid` once, or twice for a two-draw mode, each time after
// setting the colour, inside the frame; unbinds the texture afterwards.
void drawTextureGrid(Rend::Renderer& renderer, const Core::Ref<Rend::Texture>& texture, int drawMode,
                     const Math::Vector4& color, Frame2D::Culling culling, const std::function<void()>& drawGrid);

} // namespace EFX
