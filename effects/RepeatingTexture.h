#pragma once
#include "core/Ref.h"
#include "render/Texture.h"

namespace Rend {
class Renderer;
}

namespace EFX {

// Binds the texture on unit 0 through the renderer, repeating in s and t,
// modulating the vertex colour, with texture-coordinate generation off for
// q, r, s and t.
void bindRepeatingTexture(Rend::Renderer& renderer, const Core::Ref<Rend::Texture>& texture);

} // namespace EFX
