#pragma once
// Limits on counts that come from a demo's data. A count that sizes memory
// is checked when the effect is prepared; a count that only sets the work of
// a frame is clamped.
#include <cstdint>
#include <string_view>

namespace EFX {

class Node;

inline constexpr int64_t kMaxTunnelVertices = int64_t{1} << 20;
inline constexpr int64_t kMaxJoints = 4096;
inline constexpr int32_t kMaxSolverIterations = 256;

// Throws std::runtime_error naming the class, the node, the variables that
// gave the count and the count when it is above the limit.
void checkCount(std::string_view className, const Node& node, std::string_view variables, int64_t count, int64_t limit);

} // namespace EFX
