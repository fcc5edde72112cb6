/*
 * Binds a texture on unit 0 for tiling, with repeat wrapping in s and t, modulation by the vertex
 * colour, and automatic texture-coordinate generation switched off.
 */
#include "effects/RepeatingTexture.h"

#include "render/Renderer.h"

#include <GL/glew.h>

namespace EFX {

void bindRepeatingTexture(Rend::Renderer& renderer, const Core::Ref<Rend::Texture>& texture)
{
    renderer.bindTexture(0, texture);
    // glTexParameteri acts on the currently bound 2-D texture, so these calls must follow the
    // bind.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (GLenum coordinate : {GL_TEXTURE_GEN_Q, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T})
        glDisable(coordinate);
}

} // namespace EFX
