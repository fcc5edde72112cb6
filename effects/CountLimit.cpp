/*
 * Formats and throws the error for a count above its limit.
 */
#include "effects/CountLimit.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace EFX {

void checkItemCount(std::string_view className, const Core::Node& node, std::string_view variable,
    std::string_view value, double count, int64_t limit, std::string_view what)
{
    // A count equal to the limit passes; NaN fails this test and throws.
    if (count <= static_cast<double>(limit))
        return;
    char number[64];
    // Whole-number text, so 1e7 reads 10000000.
    std::snprintf(number, sizeof number, "%.0f", count);
    throw std::runtime_error(std::string(className) + " \"" + node.getName() + "\": " + std::string(variable) + " " +
                             std::string(value) + " gives " + number + " " + std::string(what) +
                             ", more than the limit of " + std::to_string(limit));
}

} // namespace EFX
