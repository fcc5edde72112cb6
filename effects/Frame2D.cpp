/*
 * Sets up and tears down Frame2D's 2-D drawing state, and adds small helpers for texture state and
 * model-view transforms. The destructor undoes the constructor's pushes in reverse, so frames must
 * nest.
 */
#include "effects/Frame2D.h"

#include <GL/glew.h>

#include <initializer_list>

namespace EFX {

Frame2D::Frame2D(double left, double right, double bottom, double top, double zNear, double zFar, Culling culling)
{
    // Popping GL_ENABLE_BIT restores lighting, depth test and culling. The depth mask is not part
    // of that bit, so the destructor sets it back to true itself.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    if (culling == Culling::Off)
        glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(left, right, bottom, top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

Frame2D::~Frame2D()
{
    // Each pop first selects its matrix mode, since each mode has its own stack. Model-view is
    // left as the current mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDepthMask(GL_TRUE);
    glPopAttrib();
}

void setUpTexture(TextureSetup setup)
{
    if (setup.repeat || setup.clamp) {
        // Repeat wins when both repeat and clamp are set.
        const GLint wrap = setup.repeat ? GL_REPEAT : GL_CLAMP;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    // GL_MODULATE multiplies each texel by the vertex colour, which is how the effects' Color
    // tints a texture.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (setup.generationOff)
        for (GLenum coordinate : {GL_TEXTURE_GEN_Q, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T})
            glDisable(coordinate);
}

void pivotTransform(const Math::Vector2& origin, const Math::Vector2& pivot, float angle, const Math::Vector2& scale)
{
    glTranslatef(origin.x, origin.y, 0.0f);
    // The last transform multiplied on applies first to the vertices: v minus pivot, then scaled,
    // then rotated, then moved by pivot and by origin.
    glTranslatef(pivot.x, pivot.y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glScalef(scale.x, scale.y, 1.0f);
    glTranslatef(-pivot.x, -pivot.y, 0.0f);
}

void turnAtDepth(const Math::Vector2& origin, float angle, float depth)
{
    glTranslatef(origin.x, origin.y, 0.0f);
    // These three steps rotate about the z axis through (0, 0, -depth).
    glTranslatef(0.0f, 0.0f, -depth);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glTranslatef(0.0f, 0.0f, depth);
}

} // namespace EFX
