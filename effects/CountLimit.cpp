#include "effects/CountLimit.h"

#include <stdexcept>

namespace EFX {

void checkCountLimit(std::string_view className, const Core::Node& node, const std::string& variable, int64_t count,
    int64_t limit)
{
    if (count <= limit)
        return;
    throw std::runtime_error(std::string(className) + " \"" + node.getName() + "\": " + variable + " is " +
                             std::to_string(count) + ", above the limit of " + std::to_string(limit));
}

} // namespace EFX
