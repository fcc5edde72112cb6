#pragma once
#include "core/Streamable.h"

#include <cstdint>

namespace Core {

// A streamable function of time that a variable combines with its value.
class Function : public Streamable {
public:
    // How the result f combines with a variable's value v.
    enum Mode : uint32_t { Add = 0, Subtract = 1, Multiply = 2 };

    virtual float evaluate(float time) = 0;

    // Evaluates the function at the time and combines it with v: v + f,
    // v - f, v * f, or v alone for any other mode.
    float combine(float v, float time);

    uint32_t getMode() const { return mode; }
    void setMode(uint32_t m) { mode = m; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    uint32_t mode = Add;
};

} // namespace Core
