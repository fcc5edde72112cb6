/*
 * Combines a function's value with a variable's value, by a mode that is streamed as one u32.
 */
#include "core/Function.h"

#include "core/Stream.h"

namespace Core {

float Function::combine(float v, float time)
{
    const float f = evaluate(time);
    switch (mode) {
    case Add:
        return f + v;
    case Subtract:
        // The function is subtracted from the value: v 5 and f 2 give 3.
        return v - f;
    case Multiply:
        return f * v;
    default:
        return v;
    }
}

void Function::read(std::istream& in) { mode = readU32(in); }

void Function::write(std::ostream& out) { writeValue(out, mode); }

} // namespace Core
