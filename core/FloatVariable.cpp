/*
 * Evaluates, sets and streams a float variable. The stream holds the base Variable fields, then
 * the constant, then the animation block, and read expects that same order.
 */
#include "core/FloatVariable.h"

namespace Core {

void FloatVariable::evaluate(float time, Value* out)
{
    if (envelope)
        value = envelope->evaluate(time);
    const float result = combine(0, value, time);
    if (auto* v = valueAs<FloatValue>(out))
        v->value = result;
}

void FloatVariable::setValue(float v)
{
    value = v;
    notifyOwner();
}

void FloatVariable::read(std::istream& in)
{
    Variable::read(in);
    value = readF32(in);
    readAnimation(in);
}

void FloatVariable::write(std::ostream& out)
{
    Variable::write(out);
    writeValue(out, value);
    writeAnimation(out);
}

} // namespace Core
