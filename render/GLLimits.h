#pragma once
// The driver's limits on the sizes, widths and rectangles that data can
// hand to GL, read once per context (by `initExtensions`). Every value that
// comes from an archive or an effect variable is checked against them
// before the call that takes it.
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

} // namespace Rend
