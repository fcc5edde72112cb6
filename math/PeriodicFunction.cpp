#include "math/PeriodicFunction.h"

#include "core/Stream.h"
#include "math/Functions.h"

#include <cmath>

namespace Math {

float PeriodicFunction::evaluate(float time)
{
    const Parameters& w = parameters;
    const float p = 1.0f / w.frequency;
    const float a = 1.0f - w.width;
    if (!(p > 0.0f && std::isfinite(p) && a > 0.0f))
        return w.min;
    const float x = wrap(0.0f, p, time + w.phase * p);
    if (x > a * p)
        return w.min;
    return w.min + (w.max - w.min) * shape(x, a, p);
}

void PeriodicFunction::read(std::istream& in)
{
    Function::read(in);
    parameters.min = Core::readF32(in);
    parameters.max = Core::readF32(in);
    parameters.frequency = Core::readF32(in);
    parameters.phase = Core::readF32(in);
    parameters.width = Core::readF32(in);
}

void PeriodicFunction::write(std::ostream& out)
{
    Function::write(out);
    Core::writeValue(out, parameters.min);
    Core::writeValue(out, parameters.max);
    Core::writeValue(out, parameters.frequency);
    Core::writeValue(out, parameters.phase);
    Core::writeValue(out, parameters.width);
}

float SinusFunction::shape(float x, float a, float p) const
{
    return (std::sin(6.2831855f * x / (a * p) - 1.5707964f) + 1.0f) / 2.0f;
}

// The shaped waves take y = x / a, which runs over [0, p] in the active part,
// and give the values of linear (or, for the square, stepped) keys at the
// times 0, p/2 and p, held constant beyond the last key.

float SawToothFunction::shape(float x, float a, float p) const
{
    const float y = x / a;
    return y >= p ? 1.0f : y / p;
}

float InvSawToothFunction::shape(float x, float a, float p) const
{
    const float y = x / a;
    return y >= p ? 0.0f : 1.0f - y / p;
}

float TriangleFunction::shape(float x, float a, float p) const
{
    const float y = x / a;
    const float half = p / 2.0f;
    if (y <= half)
        return y / half;
    return y >= p ? 0.0f : 1.0f - (y - half) / half;
}

float QuadFunction::shape(float x, float a, float p) const
{
    const float y = x / a;
    return y >= p / 2.0f && y < p ? 1.0f : 0.0f;
}

} // namespace Math
