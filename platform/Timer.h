#pragma once
// The high-resolution clock: a counter and its ticks per second.
#include <cstdint>

namespace Platform {

std::int64_t performanceCounter();
std::int64_t performanceFrequency();

} // namespace Platform
