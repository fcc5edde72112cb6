/*
 * Configures texture unit 0 for the 2-D effects. Texture-coordinate generation is turned off, so
 * coordinates come from the submitted vertices.
 */
#include "effects/TextureSetup.h"

#include <GL/glew.h>

namespace EFX {

void setUpTexture(Rend::Renderer& renderer, const Core::Ref<Rend::Texture>& texture, int wrap)
{
    renderer.bindTexture(0, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (GLenum coordinate : {GL_TEXTURE_GEN_Q, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T})
        glDisable(coordinate);
}

} // namespace EFX
