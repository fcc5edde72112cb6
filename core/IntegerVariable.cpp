/*
 * Evaluates, sets and streams a signed integer parameter, flooring the envelope's value and the
 * combined result to whole numbers.
 */
#include "core/IntegerVariable.h"

#include "core/Convert.h"

#include <cmath>

namespace Core {

void IntegerVariable::evaluate(float time, Value* out)
{
    // With an envelope present, every evaluation overwrites the stored value, so a value from
    // setValue lasts only until the next evaluate.
    if (envelope)
        value = saturatingInt(std::floor(envelope->evaluate(time)));
    const float result = combine(0, static_cast<float>(value), time);
    if (auto* v = valueAs<IntegerValue>(out))
        v->value = saturatingInt(std::floor(result));
}

void IntegerVariable::setValue(int32_t v)
{
    value = v;
    notifyOwner();
}

void IntegerVariable::read(std::istream& in)
{
    Variable::read(in);
    value = readI32(in);
    readAnimation(in);
}

void IntegerVariable::write(std::ostream& out)
{
    Variable::write(out);
    writeValue(out, value);
    writeAnimation(out);
}

} // namespace Core
