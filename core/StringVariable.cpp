/*
 * A text parameter: evaluate copies the string only into an exact StringValue, setValue notifies
 * the owner, and streaming puts the string after the base fields.
 */
#include "core/StringVariable.h"

#include "core/Stream.h"

namespace Core {

void StringVariable::evaluate(float, Value* out)
{
    if (auto* v = valueAs<StringValue>(out))
        v->value = value;
}

void StringVariable::setValue(const std::string& v)
{
    value = v;
    notifyOwner();
}

void StringVariable::read(std::istream& in)
{
    Variable::read(in);
    value = readString(in);
}

void StringVariable::write(std::ostream& out)
{
    Variable::write(out);
    writeString(out, value);
}

} // namespace Core
