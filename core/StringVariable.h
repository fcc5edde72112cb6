#pragma once
#include "core/Variable.h"

#include <string>

namespace Core {

// A text parameter; evaluates into a StringValue. It has no envelope and no
// function.
class StringVariable : public Variable {
public:
    void evaluate(float time, Value* out) override;
    void shiftTimes(float) override {}
    void rescaleTimes(float, float) override {}

    const std::string& getValue() const { return value; }
    void setValue(const std::string& v);

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    std::string value;
};

} // namespace Core
