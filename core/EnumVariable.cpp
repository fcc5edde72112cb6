/*
 * Evaluates, selects and streams an enumerated variable. The envelope overwrites the stored index,
 * the component function adjusts it, and the result is clamped into the list before it is written
 * out.
 */
#include "core/EnumVariable.h"

#include "core/Convert.h"

#include <algorithm>
#include <cmath>

namespace Core {

void EnumVariable::evaluate(float time, Value* out)
{
    // The envelope's value is floored, so 2.7 selects index 2; NaN or an out-of-range value gives
    // the int32 minimum.
    if (envelope)
        selected = saturatingInt(std::floor(envelope->evaluate(time)));
    const float result = combine(0, static_cast<float>(selected), time);
    if (enumerators.empty())
        return;
    const int32_t last = static_cast<int32_t>(enumerators.size()) - 1;
    // Clamping to 0..last means a result of -3 picks the first enumerator, and 9 on a three-item
    // list picks the last.
    const Enumerator& e = enumerators[static_cast<size_t>(std::clamp(saturatingInt(std::floor(result)), 0, last))];
    if (auto* v = valueAs<IntegerValue>(out)) {
        v->value = e.second;
    } else if (auto* ev = valueAs<EnumValue>(out)) {
        ev->name = e.first;
        ev->value = e.second;
    }
}

void EnumVariable::setValue(const std::string& name)
{
    const auto it = std::find_if(enumerators.begin(), enumerators.end(),
                                 [&name](const Enumerator& e) { return e.first == name; });
    if (it == enumerators.end())
        return;
    // Stores the position in the list, not the enumerator's value.
    selected = static_cast<int32_t>(it - enumerators.begin());
    notifyOwner();
}

void EnumVariable::addEnumerator(const std::string& name, int32_t value) { enumerators.emplace_back(name, value); }

void EnumVariable::read(std::istream& in)
{
    Variable::read(in);
    // Evaluate clamps the index when it is used, so the stored index may lie outside the list.
    selected = readI32(in);
    const uint32_t count = readU32(in);
    for (uint32_t i = 0; i < count; ++i) {
        std::string name = readString(in);
        const int32_t value = readI32(in);
        enumerators.emplace_back(std::move(name), value);
    }
    readAnimation(in);
}

void EnumVariable::write(std::ostream& out)
{
    Variable::write(out);
    writeValue(out, selected);
    writeValue(out, static_cast<uint32_t>(enumerators.size()));
    for (const auto& [name, value] : enumerators) {
        writeString(out, name);
        writeValue(out, value);
    }
    writeAnimation(out);
}

} // namespace Core
