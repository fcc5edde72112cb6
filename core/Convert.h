#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace Core {

// Float to integer for values that come from data: truncates toward zero like
// a cast, but NaN and out-of-range values give the integer minimum (as the
// x86 conversion instructions do) instead of undefined behaviour.
template <class Int = int32_t>
Int saturatingInt(double value)
{
    static_assert(std::numeric_limits<Int>::is_integer);
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (!(value >= lo && value < hi + 1.0))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(value);
}

} // namespace Core
