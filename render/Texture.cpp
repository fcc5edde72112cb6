/*
 * Implements the parts shared by every GL texture: streaming the filter mode, releasing the GL
 * object and its storage claim, checking that the id still names a live texture, and loading the
 * texture matrix.
 */
#include "render/Texture.h"

#include "core/Stream.h"

#include <GL/glew.h>

namespace Rend {

Texture::~Texture()
{
    if (id != 0)
        glDeleteTextures(1, &id);
}

void Texture::read(std::istream& in)
{
    filter = Core::readI32(in);
}

void Texture::write(std::ostream& out)
{
    Core::writeValue(out, filter);
}

void Texture::destroy()
{
    // Storage is released before the id check, so it is returned even when there is no GL object.
    storage.release();
    if (id == 0)
        return;
    glDeleteTextures(1, &id);
    id = 0;
}

bool Texture::exists() const
{
    // A non-zero id is not enough: glIsTexture is also false for a name that was deleted, so the
    // caller can rebuild.
    return id != 0 && glIsTexture(id) == GL_TRUE;
}

void Texture::flipTextureCoordinates(bool flip)
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    if (flip) {
        // GL post-multiplies, so t is scaled to -t first and then shifted to 1 - t; for example, t
        // = 0.25 becomes 0.75.
        glTranslatef(0.0f, 1.0f, 0.0f);
        glScalef(1.0f, -1.0f, 1.0f);
    }
    glMatrixMode(GL_MODELVIEW);
}

} // namespace Rend
