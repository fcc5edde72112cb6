#pragma once
// Counts from data that size what `prepare` builds are checked against a
// limit before anything is allocated.
#include "core/Node.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace EFX {

// Throws std::runtime_error naming the class, the node, the variable and
// the count when the count is above the limit:
//   EFX::KnifeExplosionEffect "cut": Knives is 300, above the limit of 256
void checkCountLimit(std::string_view className, const Core::Node& node, const std::string& variable, int64_t count,
    int64_t limit);

} // namespace EFX
