#pragma once

namespace Math {

// Four floats; colours use them as r, g, b, a.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

} // namespace Math
