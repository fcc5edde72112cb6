/*
 * Turns one spectrum bin into a scaled, offset value. When a history is kept, it returns the mean
 * of the recent values instead. Each evaluate shifts the history left by one slot and appends the
 * new value, so every call advances the average whatever time is passed. read and write use the
 * field order bin, history length, scale, offset, after the base fields.
 */
#include "math/FFTFunction.h"

#include "audio/Music.h"
#include "core/Stream.h"

#include <algorithm>
#include <stdexcept>

namespace Math {

float FFTFunction::evaluate(float)
{
    const float spectrum = bin >= 0 && bin <= 511 ? Music::spectrum[bin] : 0.0f;
    const float v = spectrum * scale + offset;
    if (history.empty())
        return v;
    std::copy(history.begin() + 1, history.end(), history.begin());
    history.back() = v;
    float sum = 0.0f;
    int count = 0;
    // Slots at -1 or below count as empty, so a length-3 history holding -1, -1, 0.5 averages to
    // 0.5.
    for (float h : history)
        if (h > -1.0f) {
            sum += h;
            ++count;
        }
    return count > 0 ? sum / static_cast<float>(count) : v;
}

void FFTFunction::setHistoryLength(int32_t length)
{
    historyLength = length;
    history.assign(length > 0 ? static_cast<size_t>(length) : 0, -1.0f);
}

void FFTFunction::read(std::istream& in)
{
    Function::read(in);
    bin = Core::readI32(in);
    const int32_t length = Core::readI32(in);
    if (length > kMaxHistory)
        throw std::runtime_error("FFTFunction history too long");
    setHistoryLength(length);
    scale = Core::readF32(in);
    offset = Core::readF32(in);
}

void FFTFunction::write(std::ostream& out)
{
    Function::write(out);
    Core::writeValue(out, bin);
    Core::writeValue(out, historyLength);
    Core::writeValue(out, scale);
    Core::writeValue(out, offset);
}

} // namespace Math
