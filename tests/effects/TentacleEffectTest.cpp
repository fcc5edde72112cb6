// The tentacle without a GL context: the chain that prepare lays out, the
// solve step by step, re-layouts at the interval's edges, the bounds on its
// counts, and the solve against the literal one, bit for bit.
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/FloatVariable.h"
#include "core/StringVariable.h"
#include "core/VectorVariable.h"
#include "effects/EffectCreators.h"
#include "effects/TentacleEffect.h"
#include "effects/LiteralTentacleSolve.h"
#include "examples/Parameters.h"
#include "math/MathCreators.h"
#include "support/Timing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Example::setFloat;
using Example::setInteger;
using Example::setVector2;
using Joints = std::vector<EFX::TentacleJoint>;

// Each test starts from a tentacle named "arm" with interval 1 .. 100 whose default chain is
// already laid out by prepare, so joints() is valid from the first line. The error-text test
// depends on the name, and the re-layout test depends on the edges 1 and 100.
class TentacleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::registerCoreCreators();
        Math::registerCreators();
        EFX::registerCreators();
        tentacle->setName("arm");
        tentacle->setInterval({1.0f, 100.0f});
        tentacle->prepare();
    }
    void TearDown() override
    {
        // The tentacle is released before the registry is destroyed, so it is not still held when
        // the registry goes.
        tentacle.reset();
        Core::CreatorRegistry::destroy();
    }

    // This returns a reference into the tentacle that every update rewrites, so tests copy it into
    // a Joints value wherever they need a before state.
    const Joints& joints() const { return tentacle->getJoints(); }

    Core::Ref<EFX::TentacleEffect> tentacle{new EFX::TentacleEffect};
};

// The first field in which two chains differ, bit for bit (any NaN matching
// any NaN: the sign a library gives the NaN of cos(inf) is its own); empty
// when none.
std::string difference(const Joints& a, const Joints& b)
{
    // A size mismatch is reported first, which lets the walk below index both chains with the same
    // k.
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t k = 0; k < a.size(); ++k) {
        const EFX::TentacleJoint& x = a[k];
        const EFX::TentacleJoint& y = b[k];
        // These are the twelve fields of a joint in a fixed order. Only the first field that
        // differs, taking joints in order and then fields in this order, is reported.
        const struct {
            const char* name;
            float first, second;
        } fields[] = {{"position.x", x.position.x, y.position.x}, {"position.y", x.position.y, y.position.y},
            {"direction.x", x.direction.x, y.direction.x}, {"direction.y", x.direction.y, y.direction.y},
            {"normal.x", x.normal.x, y.normal.x}, {"normal.y", x.normal.y, y.normal.y}, {"angle", x.angle, y.angle},
            {"lowerLimit", x.lowerLimit, y.lowerLimit}, {"upperLimit", x.upperLimit, y.upperLimit},
            {"quadWidth", x.quadWidth, y.quadWidth}, {"quadHeight", x.quadHeight, y.quadHeight},
            {"segmentLength", x.segmentLength, y.segmentLength}};
        // The comparison is by bit pattern, so 0.0 and -0.0 count as different. Two NaNs match
        // whatever their bits, but a NaN against a number does not.
        for (const auto& f : fields)
            if (std::bit_cast<uint32_t>(f.first) != std::bit_cast<uint32_t>(f.second) &&
                !(std::isnan(f.first) && std::isnan(f.second))) {
                std::ostringstream s;
                // Nine significant digits are enough to print two distinct floats as distinct
                // text.
                s.precision(9);
                s << "joint " << k << " " << f.name << ": " << f.first << " vs " << f.second;
                return s.str();
            }
    }
    // An empty string means the chains are identical, which is why the tests compare against "".
    return {};
}

TEST_F(TentacleTest, DefaultsLayEightJointsStraightAndNothingTurnsOnTheAxis)
{
    // The defaults give eight joints, 40 apart along y 240 from x 0; for example, joint 3 sits at
    // (120, 240) and the tip at (280, 240).
    ASSERT_EQ(joints().size(), 8u);
    const float sizes[] = {16.0f, 14.5f, 13.0f, 11.5f, 10.0f, 8.5f, 7.0f, 5.5f};
    // This is the default limit magnitude; every joint gets -eighth as its lower limit and +eighth
    // as its upper.
    const float eighth = 0.39269909262657166f;
    for (size_t k = 0; k < 8; ++k) {
        const EFX::TentacleJoint& j = joints()[k];
        EXPECT_EQ(j.position.x, 40.0f * k);
        EXPECT_EQ(j.position.y, 240.0f);
        EXPECT_EQ(j.direction.x, 1.0f);
        EXPECT_EQ(j.direction.y, 0.0f);
        EXPECT_EQ(j.normal.x, 0.0f);
        EXPECT_EQ(j.normal.y, 1.0f);
        EXPECT_EQ(j.angle, 0.0f);
        EXPECT_EQ(j.lowerLimit, -eighth);
        EXPECT_EQ(j.upperLimit, eighth);
        // Quad sizes fall by 1.5 per joint, from 16 at joint 0 to 5.5 at joint 7.
        EXPECT_EQ(j.quadWidth, sizes[k]);
        EXPECT_EQ(j.quadHeight, sizes[k]);
        EXPECT_EQ(j.segmentLength, 40.0f);
    }
    // Times 2, 3 and 4 lie inside the interval 1 .. 100, so these updates solve without re-laying
    // the chain, and the default effector must leave every bit unchanged.
    const Joints laid = joints();
    for (float t : {2.0f, 3.0f, 4.0f})
        tentacle->update(t);
    EXPECT_EQ(difference(joints(), laid), "");
}

TEST_F(TentacleTest, OffTheAxisEachVisitTurnsByTheMaximumWithinTheLimits)
{
    // With one iteration per update, each update is exactly one visit of each joint.
    setInteger(*tentacle, "Num. Iterations", 1);
    const float limit = 0.39269909262657166f;
    const struct {
        float effectorY;
        float step; // per visit: the effector more than a unit off every axis at first
    } cases[] = {{100.0f, 0.002f}, {380.0f, -0.002f}};
    for (const auto& c : cases) {
        // The chain is laid out again, so the second case also starts straight.
        tentacle->prepare();
        setVector2(*tentacle, "Effector", 320.0f, c.effectorY);
        for (int round = 1; round <= 40; ++round) {
            const Joints before = joints();
            tentacle->update(2.0f);
            const Joints& after = joints();
            // The root turns by exactly 0.002 per update, upward for the effector at y 100 and
            // downward at y 380.
            EXPECT_EQ(after[0].angle, before[0].angle + c.step) << round;
            // A visit turns its joint relative to the one before it; the
            // tip is never visited.
            for (size_t k = 1; k < 8; ++k) {
                // This is the change in joint k's angle relative to joint k - 1. Joints 1 to 6
                // each gain the step, while joint 7 (the tip) gains nothing. The 2e-6 tolerance
                // covers rounding when absolute angles are subtracted.
                const float turned = (after[k].angle - after[k - 1].angle) - (before[k].angle - before[k - 1].angle);
                EXPECT_NEAR(turned, k < 7 ? c.step : 0.0f, 2e-6f) << "round " << round << " joint " << k;
                const float dx = after[k].position.x - after[k - 1].position.x;
                const float dy = after[k].position.y - after[k - 1].position.y;
                // Turning must keep every segment 40 long.
                EXPECT_NEAR(std::hypot(dx, dy), 40.0f, 1e-3f);
            }
            // Stopping at the first failing round keeps 40 rounds of errors from flooding the
            // output.
            ASSERT_FALSE(HasFailure()) << "effector at y " << c.effectorY;
        }
        // The root stops at its limit about "Direction"; its base stays put.
        for (int round = 41; round <= 250; ++round) {
            tentacle->update(2.0f);
            ASSERT_LE(std::fabs(joints()[0].angle), limit) << round;
        }
        // The root ends exactly on the limit, with the sign of the step.
        EXPECT_EQ(joints()[0].angle, std::copysign(limit, c.step));
        EXPECT_EQ(joints()[0].position.x, 0.0f);
        EXPECT_EQ(joints()[0].position.y, 240.0f);
    }
}

TEST_F(TentacleTest, LaidOutAgainAtAndBeyondTheIntervalsEdges)
{
    setInteger(*tentacle, "Num. Iterations", 1);
    setVector2(*tentacle, "Effector", 320.0f, 0.0f);
    // The base position is animated as x = time * 10.
    Example::animate<Core::Vector2Variable>(*tentacle, "Position", "time * 10");
    const struct {
        float time;
        bool laidOut;
    } steps[] = {{0.5f, true}, {1.0f, true}, {2.0f, false}, {3.0f, false}, {100.0f, true}, {150.0f, true}};
    // Time 0.5 lies before the interval and 1.0 on its start, so both lay out. Times 2 and 3 lie
    // inside and solve from the previous chain. Time 100 lies on the end and 150 beyond it, and
    // both lay out again. The base therefore stays at x 10, from the layout at time 1, until time
    // 100 puts it at x 1000.
    for (const auto& s : steps) {
        const float before = joints()[0].angle;
        tentacle->update(s.time);
        // After a layout the one iteration starts from the straight chain.
        EXPECT_EQ(joints()[0].angle, s.laidOut ? 0.002f : before + 0.002f) << s.time;
        // The base follows "Position" only at a layout.
        EXPECT_EQ(joints()[0].position.x, s.laidOut ? s.time * 10.0f : 10.0f) << s.time;
    }
}

// Each case must leave the chain bit-identical: one joint with 10 iterations, and eight joints
// with 0 or with -5 iterations.
TEST_F(TentacleTest, OneJointNeverTurnsAndNoIterationsMakeNoSolve)
{
    setVector2(*tentacle, "Effector", 100.0f, 50.0f);
    const struct {
        int32_t joints, iterations;
    } cases[] = {{1, 10}, {8, 0}, {8, -5}};
    for (const auto& c : cases) {
        setInteger(*tentacle, "Num. Joints", c.joints);
        setInteger(*tentacle, "Num. Iterations", c.iterations);
        // The copy is taken after the setters, because setting "Num. Joints" lays the chain out
        // again at once, as the joint-count test shows.
        const Joints laid = joints();
        for (float t : {2.0f, 3.0f})
            tentacle->update(t);
        EXPECT_EQ(difference(joints(), laid), "") << c.joints << " joints, " << c.iterations << " iterations";
    }
}

TEST_F(TentacleTest, LimitsAreNotSortedWhenMinIsAboveMax)
{
    setFloat(*tentacle, "Min. Angle", 0.1f);
    setFloat(*tentacle, "Max. Angle", -0.1f);
    setInteger(*tentacle, "Num. Iterations", 1);
    setVector2(*tentacle, "Effector", 320.0f, 100.0f);
    // Below the lower limit gives the lower limit, anything else the upper.
    for (float expected : {0.1f, -0.1f, 0.1f, -0.1f}) {
        // Trace: 0 + 0.002 is below the lower limit 0.1, giving 0.1. Then 0.102 is not below it,
        // giving the upper limit -0.1. Then -0.098 is below 0.1 again, giving 0.1, and so on.
        tentacle->update(2.0f);
        EXPECT_EQ(joints()[0].angle, expected);
    }
}

TEST_F(TentacleTest, JointCountsAboveTheLimitEndPrepareAndIterationsAreClamped)
{
    // 4096 joints is the largest count shown to be accepted.
    setInteger(*tentacle, "Num. Joints", 4096);
    EXPECT_EQ(joints().size(), 4096u);
    try {
        setInteger(*tentacle, "Num. Joints", 1 << 30);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        // The message names the class, the effect's quoted name, the variable, the requested count
        // and the bound 4096.
        for (const char* part : {"EFX::TentacleEffect", "\"arm\"", "Num. Joints", "1073741824", "4096"})
            EXPECT_NE(text.find(part), std::string::npos) << text;
    }
    // A prepare that throws leaves an empty chain, not the previous one.
    EXPECT_TRUE(joints().empty());
    // An update on the empty chain must run without throwing, and a negative count also yields an
    // empty chain.
    tentacle->update(2.0f);
    setInteger(*tentacle, "Num. Joints", -3);
    EXPECT_TRUE(joints().empty());

    setInteger(*tentacle, "Num. Joints", 16);
    setVector2(*tentacle, "Effector", 200.0f, 30.0f);
    Joints expected = joints();
    // The reference uses 256 iterations. Equality after asking for 1 << 30 means larger counts act
    // as 256, and the CPU-time bound checks that the request is not run in full.
    TestSupport::literalTentacleSolve(expected, {200.0f, 30.0f}, 256, 0.002f, tentacle->getLimits());
    setInteger(*tentacle, "Num. Iterations", 1 << 30);
    EXPECT_LT(TestSupport::cpuSecondsOf([&] { tentacle->update(2.0f); }), 0.2);
    EXPECT_EQ(difference(joints(), expected), "");
}

TEST_F(TentacleTest, VariablesOfAnotherKindCountAsMissing)
{
    // Each name gets a string variable holding "3", which prepare must ignore. Otherwise "Num.
    // Joints" would give three joints, not the default eight checked below.
    for (const char* key : {"Num. Joints", "Length", "Effector", "Max. Change", "Min. Angle", "Position"}) {
        Core::Ref<Core::StringVariable> wrong(new Core::StringVariable);
        wrong->setName(key);
        wrong->setValue("3");
        tentacle->add(wrong);
    }
    tentacle->prepare();
    ASSERT_EQ(joints().size(), 8u);
    // 280 is 7 joints times the default length of 40.
    EXPECT_EQ(joints()[7].position.x, 280.0f);
    EXPECT_EQ(joints()[0].lowerLimit, -0.39269909262657166f);
    const Joints laid = joints();
    tentacle->update(2.0f); // the default effector, on the axis
    EXPECT_EQ(difference(joints(), laid), "");
}

TEST_F(TentacleTest, NonFiniteValuesStayInTheChainWithoutHarm)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* key;
        float value;
        bool vector;
    } cases[] = {{"Max. Change", nan, false}, {"Max. Change", inf, false}, {"Min. Angle", nan, false},
        {"Max. Angle", -inf, false}, {"Effector", nan, true}, {"Effector", inf, true}, {"Position", nan, true},
        {"Direction", inf, false}, {"Length", nan, false}};
    for (const auto& c : cases) {
        // A fresh arm on the stack for each case keeps one non-finite value from leaking into the
        // next case.
        EFX::TentacleEffect arm;
        arm.setInterval({1.0f, 100.0f});
        setVector2(arm, "Effector", 100.0f, 50.0f);
        if (c.vector)
            setVector2(arm, c.key, c.value, c.value);
        else
            setFloat(arm, c.key, c.value);
        arm.prepare();
        Joints expected = arm.getJoints();
        Core::Vector2Value effector;
        // The effector and "Max. Change" are read back as the arm sees them, so the literal solve
        // gets the same inputs, non-finite ones included.
        arm.getValue("Effector", 0.0f, &effector);
        Core::FloatValue change;
        arm.getValue("Max. Change", 0.0f, &change);
        for (int frame = 0; frame < 3; ++frame) {
            arm.update(2.0f);
            // The reference uses ten iterations per frame, since this test never sets "Num.
            // Iterations". Solving after each of three updates keeps the reference in step with
            // the arm's stateful chain.
            TestSupport::literalTentacleSolve(expected, {effector.x, effector.y}, 10, change.value, arm.getLimits());
        }
        EXPECT_EQ(difference(arm.getJoints(), expected), "") << c.key << " " << c.value;
    }
}

// --- The solve against the literal one --------------------------------------

TEST_F(TentacleTest, SolveEqualsTheLiteralSolveBitForBit)
{
    const struct {
        float maxChange;
        float radius; // of the effector's circle about the chain's middle
    } regimes[] = {
        {0.002f, 300.0f}, // saturating steps
        {1e-4f, 2.0f},    // small steps, some below the carry threshold
        {3e-7f, 50.0f},   // never carries
        {0.05f, 120.0f},  // joints reach their limits
    };
    // Zero iterations is included, so a frame that solves nothing is compared too.
    const int iterationCounts[] = {0, 1, 2, 3, 5, 8, 13, 20};
    // n runs through 1 to 9, then 10, 19, 28, 37, 46, 55 and 64.
    for (int n = 1; n <= 64; n += (n < 10 ? 1 : 9)) {
        setInteger(*tentacle, "Num. Joints", n);
        // Varying "Direction" with n % 7 (0.9 for n 10) lays each chain out at a different base
        // angle.
        setFloat(*tentacle, "Direction", 0.3f * static_cast<float>(n % 7));
        for (const auto& regime : regimes)
            for (int iterations : iterationCounts) {
                // Both copies start from the same laid chain and the same limits, and each frame
                // continues from the previous frame's result.
                Joints sound = joints();
                Joints literal = joints();
                const EFX::JointLimits limits = tentacle->getLimits();
                for (int frame = 0; frame < 6; ++frame) {
                    const float a = 0.7f * static_cast<float>(frame);
                    // The effector moves 0.7 radians per frame around the circle centred on (160,
                    // 240).
                    const Math::Vector2 effector{160.0f + regime.radius * std::cos(a), 240.0f - regime.radius * std::sin(a)};
                    EFX::TentacleEffect::solve(sound, effector, iterations, regime.maxChange, limits);
                    TestSupport::literalTentacleSolve(literal, effector, iterations, regime.maxChange, limits);
                    // The first divergence stops the whole sweep, naming the joint count,
                    // iteration count, regime and frame.
                    ASSERT_EQ(difference(sound, literal), "") << n << " joints, " << iterations
                                                              << " iterations, max change " << regime.maxChange
                                                              << ", frame " << frame;
                }
            }
    }
}

} // namespace
