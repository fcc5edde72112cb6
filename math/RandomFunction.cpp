/*
 * Draws a uniform value between min and max at each evaluation, and streams min, max and third
 * after the base Function data, reading them in the order they are written.
 */
#include "math/RandomFunction.h"

#include "core/Stream.h"
#include "math/Random.h"

namespace Math {

float RandomFunction::evaluate(float) { return min + (max - min) * random01(); }

void RandomFunction::read(std::istream& in)
{
    Function::read(in);
    min = Core::readF32(in);
    max = Core::readF32(in);
    third = Core::readF32(in);
}

void RandomFunction::write(std::ostream& out)
{
    Function::write(out);
    Core::writeValue(out, min);
    Core::writeValue(out, max);
    Core::writeValue(out, third);
}

} // namespace Math
