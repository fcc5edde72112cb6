#pragma once
// Small readers of the driver's state shared by the renderer's GL tests.
#include "support/KeepDriverLoaded.h"

#include <GL/glew.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TestSupport {

// Every pending GL error, oldest first (GL_NO_ERROR never appears).
inline std::vector<GLenum> glErrors()
{
    std::vector<GLenum> errors;
    for (GLenum e = glGetError(); e != GL_NO_ERROR && errors.size() < 16; e = glGetError())
        errors.push_back(e);
    return errors;
}

inline GLint texParameter(GLenum target, GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(target, name, &value);
    return value;
}

inline GLint levelParameter(GLenum target, GLint level, GLenum name)
{
    GLint value = 0;
    glGetTexLevelParameteriv(target, level, name, &value);
    return value;
}

inline GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The bytes of a level of the texture bound to `target`, tightly packed.
inline std::vector<uint8_t> texImage(GLenum target, GLint level, GLenum format, size_t bytes)
{
    std::vector<uint8_t> data(bytes, 0xCD);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, level, format, GL_UNSIGNED_BYTE, data.data());
    return data;
}

// The number of levels of the bound texture that have storage.
inline int levelCount(GLenum target)
{
    int levels = 0;
    while (levels < 16 && levelParameter(target, levels, GL_TEXTURE_WIDTH) > 0)
        ++levels;
    return levels;
}

// The viewport spans [0, 1] x [0, 1], bottom up, with no depth test.
inline void loadUnitSquareView()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
}

// A quad over the viewport in [0, 1] coordinates from x0 to x1, in white,
// with t = 0 at the top.
inline void drawTopDown(float x0 = 0, float x1 = 1)
{
    loadUnitSquareView();
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(x0, 0);
    glTexCoord2f(1, 1);
    glVertex2f(x1, 0);
    glTexCoord2f(1, 0);
    glVertex2f(x1, 1);
    glTexCoord2f(0, 0);
    glVertex2f(x0, 1);
    glEnd();
}

} // namespace TestSupport
