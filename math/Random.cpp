/*
 * Shared linear congruential generator; state starts at 1, and each call yields bits 16 to 30, a
 * value from 0 to 32767.
 */
#include "math/Random.h"

namespace Math {

namespace {
uint32_t state = 1;
}

void seedRandom(uint32_t seed) { state = seed; }

int32_t random()
{
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 32767u);
}

float random01() { return static_cast<float>(random() / 32767.0); }

} // namespace Math
