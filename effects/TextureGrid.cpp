#include "effects/TextureGrid.h"

#include "effects/DrawMode.h"
#include "render/Renderer.h"

#include <GL/glew.h>

namespace EFX {

void drawTextureGrid(Rend::Renderer& renderer, const Core::Ref<Rend::Texture>& texture, int drawMode,
                     const Math::Vector4& color, Frame2D::Culling culling, const std::function<void()>& drawGrid)
{
    const Frame2D frame(0.0, 1.0, 1.0, 0.0, culling);
    renderer.bindTexture(0, texture);
    setUpTexture({.repeat = true});
    const GLfloat rgba[4] = {color.x, color.y, color.z, color.w};
    drawInMode(drawMode, [&] {
        glColor4fv(rgba);
        drawGrid();
    });
    renderer.unbindTexture(0, texture);
}

} // namespace EFX
