#pragma once
// The driver's limits on the sizes, widths and rectangles that data can
// hand to GL, read once per context (by `initExtensions`). Every value that
// comes from an archive or an effect variable is checked against them
// before the call that takes it.
#include <array>
#include <cstdint>

namespace Rend {

struct GLLimits {
    int32_t maxTextureSize = 0; // 1-D and 2-D textures
    int32_t max3DTextureSize = 0;
    int32_t maxCubeMapTextureSize = 0;
    int32_t maxRenderbufferSize = 0;
    int32_t maxViewportWidth = 0;
    int32_t maxViewportHeight = 0;
    // The widths that glLineWidth and glPointSize take, for smooth and
    // aliased drawing alike.
    float minLineWidth = 1.0f;
    float maxLineWidth = 1.0f;
    float minPointSize = 1.0f;
    float maxPointSize = 1.0f;
};

// The limits of the context that `readGLLimits` last ran in; all zero
// before (nothing fits).
const GLLimits& glLimits();

// Reads the limits of the current context.
void readGLLimits();

// Sets the width of the lines drawn from now on: `width` clamped into the
// driver's range. A width not above 0 (NaN included) changes nothing, as GL
// refuses it and keeps the width in force.
void setLineWidth(float width);

// A viewport or scissor box (x, y, width, height) at the corner given, its
// sides clamped into 0 to the driver's largest viewport: the sides GL gives
// a viewport itself, and no scissor box from data is larger.
std::array<int32_t, 4> viewportBox(int32_t x, int32_t y, int64_t width, int64_t height);

} // namespace Rend
