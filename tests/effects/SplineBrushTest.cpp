// The spline brush's stamp times without a display, against the stamping
// loop as the effect's design first wrote it: the same stamps wherever that
// loop ends within the frame's limit, and a finite stroke where it does not.
#include "effects/SplineBrushEffect.h"
#include "support/Floats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

using TestSupport::kInf;
using TestSupport::kNaN;
constexpr size_t kLimit = EFX::SplineBrushEffect::kMaxStamps;

// The first loop: stamp while s is not greater than the time, s += 1 / segments.
// Gives up after `guard` stamps; `ended` says whether the loop ended by itself.
std::vector<float> firstLoop(float start, float time, float segments, size_t guard, bool& ended)
{
    std::vector<float> times;
    const float step = 1.0f / segments;
    float s = start;
    ended = false;
    while (!(s > time)) {
        if (times.size() == guard)
            return times;
        times.push_back(s);
        s = s + step;
    }
    ended = true;
    return times;
}

struct StampCase {
    float start, time, segments;
    size_t count;      // stamps in the frame
    bool loopEnds;     // whether the first loop ends within the limit
};

void PrintTo(const StampCase& c, std::ostream* os)
{
    *os << "start " << c.start << ", time " << c.time << ", segments " << c.segments;
}

class StampTimes : public ::testing::TestWithParam<StampCase> {};

TEST_P(StampTimes, AreTheFirstLoopsWhereverItEndsWithinTheLimit)
{
    const StampCase c = GetParam();
    const std::vector<float> times = EFX::SplineBrushEffect::stampTimes(c.start, c.time, c.segments);
    ASSERT_EQ(times.size(), c.count);
    bool ended = false;
    const std::vector<float> reference = firstLoop(c.start, c.time, c.segments, kLimit, ended);
    EXPECT_EQ(ended, c.loopEnds);
    if (ended) {
        EXPECT_EQ(times, reference);
    } else {
        // The same stamps as far as they go, each later than the one before.
        ASSERT_LE(times.size(), reference.size());
        EXPECT_TRUE(std::equal(times.begin(), times.end(), reference.begin()));
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GT(times[i], times[i - 1]);
    }
    if (c.count > 0) {
        EXPECT_EQ(times.front(), c.start);
    }
}

INSTANTIATE_TEST_SUITE_P(Segments, StampTimes,
    ::testing::Values(
        // One stamp per sixteenth of a second: 0, 1/16, ..., 1.
        StampCase{0.0f, 1.0f, 16.0f, 17, true}, StampCase{100.0f, 101.0f, 16.0f, 17, true},
        // Sums that do not land on the time exactly: at 100 s the last one passes 102.
        StampCase{0.0f, 2.0f, 3.0f, 7, true}, StampCase{100.0f, 102.0f, 3.0f, 6, true},
        // The first frame: one stamp at the start.
        StampCase{5.0f, 5.0f, 16.0f, 1, true},
        // Zero: an infinite step, one stamp.
        StampCase{0.0f, 1.0f, 0.0f, 1, true}, StampCase{100.0f, 101.0f, 0.0f, 1, true},
        // Negative, not a number, infinite: a step that never moves on.
        StampCase{0.0f, 1.0f, -1.0f, 1, false}, StampCase{100.0f, 101.0f, -1.0f, 1, false},
        StampCase{0.0f, 1.0f, kNaN, 1, false}, StampCase{100.0f, 101.0f, kNaN, 1, false},
        StampCase{0.0f, 1.0f, kInf, 1, false}, StampCase{100.0f, 101.0f, kInf, 1, false},
        // 10^7 a second: from 0 beyond the limit; at 100 s below the float spacing.
        StampCase{0.0f, 1.0f, 1e7f, kLimit, false}, StampCase{100.0f, 101.0f, 1e7f, 1, false},
        // A stroke of about 100 000 stamps is cut at the limit.
        StampCase{0.0f, 100.0f, 1000.0f, kLimit, false},
        // A time before the start or not a number: no stamp.
        StampCase{2.0f, 1.0f, 16.0f, 0, true}, StampCase{0.0f, kNaN, 16.0f, 0, false}));

} // namespace
