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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (GLenum coordinate : {GL_TEXTURE_GEN_Q, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T})
        glDisable(coordinate);
    const GLfloat rgba[4] = {color.x, color.y, color.z, color.w};
    drawInMode(drawMode, [&] {
        glColor4fv(rgba);
        drawGrid();
    });
    renderer.unbindTexture(0, texture);
}

} // namespace EFX
