#pragma once
#include "core/Function.h"

namespace Math {

// A new uniform draw from min to max at every evaluation; the time is unused.
class RandomFunction : public Core::Function {
public:
    float evaluate(float time) override;

    void setRange(float lo, float hi)
    {
        min = lo;
        max = hi;
    }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    float min = 0.0f;
    float max = 1.0f;
    // Stored and streamed; evaluation does not use it.
    float third = 1.0f;
};

} // namespace Math
