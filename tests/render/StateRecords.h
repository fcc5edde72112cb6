#pragma once
// Stream records of the renderer's state classes, written field by field in
// the order of their record tables.
#include "support/ByteWriter.h"

#include <array>
#include <cstdint>
#include <string>

namespace StateTest {

using Color = std::array<float, 4>;

inline TestSupport::ByteWriter& colour(TestSupport::ByteWriter& w, Color c)
{
    for (float v : c)
        w.f32(v);
    return w;
}

// The texture environment record, with the default values of its table.
struct EnvRecord {
    int32_t mode = 2;
    uint16_t wrap = 0x18;
    int32_t texGen = 0;
    Color planes[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    Color spare{0, 0, 0, 255};
    Color color{0, 0, 0, 255};
    int32_t functions[2] = {1, 1};                 // RGB, alpha
    int32_t sources[6] = {11, 11, 0, 0, 10, 10};   // source 0 RGB, source 0 alpha, source 1 RGB, ...
    int32_t operands[6] = {0, 2, 0, 2, 0, 2};      // operand 0 RGB, operand 0 alpha, ...
    int32_t rgbScale = 0;
    int32_t alphaScale = 0;

    std::string bytes() const
    {
        TestSupport::ByteWriter w;
        w.i32(mode).u16(wrap).i32(texGen);
        for (const Color& p : planes)
            colour(w, p);
        colour(w, spare);
        colour(w, color);
        for (int32_t v : functions)
            w.i32(v);
        for (int32_t v : sources)
            w.i32(v);
        for (int32_t v : operands)
            w.i32(v);
        w.i32(rgbScale).i32(alphaScale);
        return w.data();
    }
};

} // namespace StateTest
