#pragma once
#include "core/AnimatedVariable.h"
#include "math/Envelope.h"

#include <cstdint>

namespace Core {

// A signed 32-bit parameter; evaluates into an IntegerValue. The envelope's
// value and the combined result are floored.
class IntegerVariable : public AnimatedVariable<Math::Envelope, 1> {
public:
    void evaluate(float time, Value* out) override;

    int32_t getValue() const { return value; }
    void setValue(int32_t v);

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    int32_t value = 0;
};

} // namespace Core
