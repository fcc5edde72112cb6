/*
 * Streams each state's leading enabled byte and the shared encodings that every kind's own fields
 * reuse: a colour is four f32 in array order, and a boolean is one byte, written as 0 or 1.
 */
#include "render/State.h"

#include "core/Stream.h"

namespace Rend {

Color4 readColor(std::istream& in)
{
    Color4 c;
    for (float& v : c)
        v = Core::readF32(in);
    return c;
}

void writeColor(std::ostream& out, const Color4& c)
{
    for (float v : c)
        Core::writeValue(out, v);
}

bool readBool(std::istream& in)
{
    return Core::readU8(in) != 0;
}

void writeBool(std::ostream& out, bool value)
{
    Core::writeValue<uint8_t>(out, value ? 1 : 0);
}

void State::read(std::istream& in)
{
    enabled = readBool(in);
}

void State::write(std::ostream& out)
{
    writeBool(out, enabled);
}

} // namespace Rend
