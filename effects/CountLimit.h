#pragma once
// Counts taken from data that size memory are bounded: above the limit,
// preparing the node ends with an error instead of an allocation without
// bound. Counts that only set the work of a frame are clamped to theirs.
#include "core/Node.h"

#include <cstdint>
#include <string_view>

namespace EFX {

inline constexpr int64_t kItemLimit = int64_t(1) << 20;
inline constexpr int64_t kJointLimit = 4096;
inline constexpr int32_t kSolverIterationLimit = 256;
inline constexpr int32_t kBlurIterationLimit = 64;

// Throws std::runtime_error naming the class, the node, the variable and its
// value when `count` is above the limit (an infinite count included). The
// count is passed before any conversion to an integer type, so that no
// wrapped or saturated value can pass. `what` names the counted things.
void checkItemCount(std::string_view className, const Core::Node& node, std::string_view variable,
    std::string_view value, double count, int64_t limit = kItemLimit, std::string_view what = "items");

} // namespace EFX
