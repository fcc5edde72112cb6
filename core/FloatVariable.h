#pragma once
#include "core/AnimatedVariable.h"
#include "math/Envelope.h"

namespace Core {

// A float parameter; evaluates into a FloatValue. With an envelope, each
// evaluation stores the envelope's value as the constant.
class FloatVariable : public AnimatedVariable<Math::Envelope, 1> {
public:
    void evaluate(float time, Value* out) override;

    float getValue() const { return value; }
    void setValue(float v);

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    float value = 0.0f;
};

} // namespace Core
