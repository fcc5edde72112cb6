#include "render/GLLimits.h"

#include <GL/glew.h>

#include <algorithm>

namespace Rend {

namespace {

GLLimits limits;

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The part of GL's [min, max] ranges for smooth and for aliased drawing that
// both allow.
void commonRange(GLenum smooth, GLenum aliased, float& low, float& high)
{
    GLfloat a[2] = {1.0f, 1.0f};
    GLfloat b[2] = {1.0f, 1.0f};
    glGetFloatv(smooth, a);
    glGetFloatv(aliased, b);
    low = std::max(a[0], b[0]);
    high = std::min(a[1], b[1]);
    if (high < low)
        high = low;
}

} // namespace

const GLLimits& glLimits()
{
    return limits;
}

void readGLLimits()
{
    limits.maxTextureSize = integer(GL_MAX_TEXTURE_SIZE);
    limits.max3DTextureSize = integer(GL_MAX_3D_TEXTURE_SIZE);
    limits.maxCubeMapTextureSize = integer(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    limits.maxRenderbufferSize = integer(GL_MAX_RENDERBUFFER_SIZE);
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    limits.maxViewportWidth = viewport[0];
    limits.maxViewportHeight = viewport[1];
    commonRange(GL_SMOOTH_LINE_WIDTH_RANGE, GL_ALIASED_LINE_WIDTH_RANGE, limits.minLineWidth, limits.maxLineWidth);
    commonRange(GL_SMOOTH_POINT_SIZE_RANGE, GL_ALIASED_POINT_SIZE_RANGE, limits.minPointSize, limits.maxPointSize);
    // Errors of queries the context does not know (renderbuffers without
    // framebuffer objects) must not reach the next caller's check.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void setLineWidth(float width)
{
    if (width > 0.0f)
        glLineWidth(std::clamp(width, limits.minLineWidth, limits.maxLineWidth));
}

std::array<int32_t, 4> viewportBox(int32_t x, int32_t y, int64_t width, int64_t height)
{
    return {x, y, static_cast<int32_t>(std::clamp<int64_t>(width, 0, limits.maxViewportWidth)),
        static_cast<int32_t>(std::clamp<int64_t>(height, 0, limits.maxViewportHeight))};
}

} // namespace Rend
