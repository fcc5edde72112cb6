#pragma once
// The float values that tests feed where numbers are expected.
#include <limits>

namespace TestSupport {

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace TestSupport
