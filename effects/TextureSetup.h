#pragma once
// The texture set-up of the 2-D effects on unit 0.
#include "core/Ref.h"
#include "render/Renderer.h"
#include "render/Texture.h"

namespace EFX {

// Binds the texture on unit 0 through the renderer (a null one binds
// nothing), sets the wrap mode of both axes of GL_TEXTURE_2D, the modulate
// environment, and turns texture-coordinate generation off for Q, R, S and T.
void setUpTexture(Rend::Renderer& renderer, const Core::Ref<Rend::Texture>& texture, int wrap);

} // namespace EFX
