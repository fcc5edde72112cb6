#pragma once
// The bound on counts from a demo's variables that size memory (items,
// grid vertices, events, stored offsets): formed in 64 bits and checked
// before anything of that size is built.
#include "core/Node.h"

#include <cstdint>
#include <string>

namespace EFX {

inline constexpr int64_t kCountLimit = int64_t(1) << 20;

// Throws std::runtime_error when count is above kCountLimit, naming the
// class, the node, what gave the count (variables and their values) and the
// count: `ClassName "node": <cause>: <count> <what>, above the limit of 1048576`.
// A number as a cause names it: the shortest text that reads back as the
// same float ("16", "0.25", "1e+07", "nan").
std::string numberText(float value);

void checkCount(const char* className, const Core::Node& node, const std::string& cause, int64_t count,
                const char* what);

} // namespace EFX
