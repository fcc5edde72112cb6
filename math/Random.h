#pragma once
#include <cstdint>

namespace Math {

// The program's one pseudo-random generator: linear congruential with a
// 32-bit state (state = state * 214013 + 2531011), yielding bits 16 to 30 of
// the state. The state is 1 until the first seed.
void seedRandom(uint32_t seed);
// The next value, 0 to 32767.
int32_t random();
// The next value divided by 32767: uniform in [0, 1], both ends included.
float random01();

} // namespace Math
