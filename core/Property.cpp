/*
 * Streams each property as its name followed by one typed value; every subclass writes its base
 * part first, so read and write follow the same order.
 */
#include "core/Property.h"

#include "core/Stream.h"

namespace Core {

// The name is part of the stream, so reading replaces the name the constructor gave.
void Property::read(std::istream& in) { name = readString(in); }
void Property::write(std::ostream& out) { writeString(out, name); }

void IntegerProperty::read(std::istream& in)
{
    Property::read(in);
    value = readI32(in);
}

void IntegerProperty::write(std::ostream& out)
{
    Property::write(out);
    writeValue(out, value);
}

void FloatProperty::read(std::istream& in)
{
    Property::read(in);
    value = readF32(in);
}

void FloatProperty::write(std::ostream& out)
{
    Property::write(out);
    writeValue(out, value);
}

void StringProperty::read(std::istream& in)
{
    Property::read(in);
    value = readString(in);
}

void StringProperty::write(std::ostream& out)
{
    Property::write(out);
    writeString(out, value);
}

} // namespace Core
