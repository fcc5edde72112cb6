// The pass bound of the box, radial and spiral blurs: the power of two at or
// below a float, in single precision as stored demos were made against.
#include "effects/RadiusBlurEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(PowerOfTwoFloor, GivesTheSinglePrecisionResults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float x;
        int32_t want;
    } cases[] = {
        {1, 1}, {2, 2}, {4, 4}, {8, 8}, {16, 16}, {3, 2}, {31, 16}, {32, 16}, {33, 32}, {63, 32}, {64, 64},
        {100, 64}, {128, 64}, {255, 128}, {256, 256}, {512, 512}, {1024, 512}, {2048, 1024}, {4096, 4096},
        {8192, 4096},
        // Below 1 no pass runs.
        {0, 0}, {0.5f, 0}, {-1, 0}, {-inf, 0}, {nan, 0},
        // Just below 2^31 the quotient rounds up to 31; from 2^31 (Radius
        // 2^31 - 1 as a float) up the bound stays at 2^30.
        {2147483520.0f, 1 << 30}, {2147483648.0f, 1 << 30}, {static_cast<float>(INT32_MAX), 1 << 30},
        {std::ldexp(1.0f, 40), 1 << 30}, {inf, 1 << 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EFX::powerOfTwoFloor(c.x), c.want) << c.x;
}

} // namespace
