#include "effects/CountLimit.h"

#include "effects/Node.h"

#include <stdexcept>
#include <string>

namespace EFX {

void checkCount(std::string_view className, const Node& node, std::string_view variables, int64_t count, int64_t limit)
{
    if (count <= limit)
        return;
    throw std::runtime_error(std::string(className) + " \"" + node.getName() + "\": " + std::string(variables) + " = " +
                             std::to_string(count) + " is above the limit of " + std::to_string(limit));
}

} // namespace EFX
