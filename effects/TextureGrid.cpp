/*
 * Holds the drawing step the grid effects share. It reads "Color" at the time (white by default),
 * sets up the unit-square frame with the given culling, and binds and sets up the texture. It then
 * runs the caller's grid drawing through the draw mode and unbinds the texture.
 */
#include "effects/TextureGrid.h"

#include "effects/DrawMode.h"
#include "effects/EffectValues.h"
#include "render/Renderer.h"

#include <GL/glew.h>

namespace EFX {

void drawTextureGrid(Rend::Renderer& renderer, const Effect& effect, const Core::Ref<Rend::Texture>& texture,
                     float time, Frame2D::Culling culling, const std::function<void()>& drawGrid)
{
    const Core::Vector4Value color = valueAt(effect, "Color", time, Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    const Frame2D frame(0.0, 1.0, 1.0, 0.0, culling);
    renderer.bindTexture(0, texture);
    setUpTexture({.repeat = true});
    const GLfloat rgba[4] = {color.x, color.y, color.z, color.w};
    drawInMode(effect.getDrawMode(), [&] {
        glColor4fv(rgba);
        drawGrid();
    });
    renderer.unbindTexture(0, texture);
}

} // namespace EFX
