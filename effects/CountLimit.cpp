#include "effects/CountLimit.h"

#include <charconv>
#include <stdexcept>

namespace EFX {

std::string numberText(float value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

void checkCount(const char* className, const Core::Node& node, const std::string& cause, int64_t count,
                const char* what)
{
    if (count <= kCountLimit)
        return;
    throw std::runtime_error(std::string(className) + " \"" + node.getName() + "\": " + cause + ": " +
                             std::to_string(count) + " " + what + ", above the limit of " +
                             std::to_string(kCountLimit));
}

} // namespace EFX
