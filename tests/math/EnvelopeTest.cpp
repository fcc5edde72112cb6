/*
 * Exercises Math::Envelope evaluation across key shapes, pre and post behaviours outside the keys,
 * and keys that share a time. It also covers 1-based key access with sorted insertion, time
 * rescaling and shifting, and the binary stream format read and written through the creator
 * registry. The last tests feed random keys and non-finite numbers, requiring that evaluation ends
 * and yields numbers. Most cases build envelopes with make, whose keys pass zero for every tension
 * and handle parameter.
 */
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/ObjectIO.h"
#include "math/Envelope.h"
#include "math/MathCreators.h"
#include "math/VectorEnvelope.h"
#include "support/ByteWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>

using Math::Envelope;
using TestSupport::ByteWriter;

namespace {

// A key's time, value and shape, with the shape defaulting to linear.
struct K {
    float time;
    float value;
    int32_t shape = Envelope::Linear;
};

// Passes zero for the seven remaining makeKey arguments and then applies the pre and post
// behaviours.
Envelope make(std::initializer_list<K> keys, int32_t pre = Envelope::Constant, int32_t post = Envelope::Constant)
{
    Envelope e;
    for (const K& k : keys)
        e.addKey(Envelope::makeKey(k.shape, k.value, k.time, 0, 0, 0, 0, 0, 0, 0));
    e.setBehaviours(pre, post);
    return e;
}

// Keys (1 s: 0) and (3 s: 10), linear, with the same behaviour on both sides.
Envelope ramp(int32_t behaviour) { return make({{1, 0}, {3, 10}}, behaviour, behaviour); }

// With no keys the envelope gives 0 everywhere and getKey(1) is null. A single key gives its value
// at any time under every behaviour code, including the unknown 9.
TEST(EnvelopeTest, NoKeysAndOneKey)
{
    Envelope none;
    EXPECT_EQ(none.evaluate(-5), 0.0f);
    EXPECT_EQ(none.evaluate(5), 0.0f);
    EXPECT_EQ(none.getKey(1), nullptr);
    for (int32_t behaviour : {0, 1, 2, 3, 4, 5, 9}) {
        Envelope one = make({{2, 7}}, behaviour, behaviour);
        for (float t : {-100.0f, 2.0f, 100.0f})
            EXPECT_EQ(one.evaluate(t), 7.0f) << behaviour;
    }
}

TEST(EnvelopeTest, BehavioursOutsideTheKeys)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        int32_t behaviour;
        float time;
        float expected;
    } cases[] = {
        {Envelope::Reset, 0.5f, 0.0f},
        {Envelope::Reset, 3.5f, 0.0f},
        {Envelope::Constant, 0.5f, 0.0f},
        {Envelope::Constant, 3.5f, 10.0f},
        {Envelope::Repeat, 3.5f, 2.5f},
        {Envelope::Repeat, 0.5f, 7.5f},
        {Envelope::Repeat, 7.0f, 0.0f},
        {Envelope::Oscillate, 3.5f, 7.5f},
        {Envelope::Oscillate, 5.5f, 2.5f},
        {Envelope::Oscillate, 0.5f, 2.5f},
        {Envelope::Oscillate, -1.5f, 7.5f},
        {Envelope::OffsetRepeat, 3.5f, 12.5f},
        {Envelope::OffsetRepeat, 0.5f, -2.5f},
        {Envelope::OffsetRepeat, 7.5f, 32.5f},
        {Envelope::Extrapolate, 5.0f, 20.0f},
        {Envelope::Extrapolate, 0.0f, -5.0f},
        // unknown codes act as constant
        {-1, 0.5f, 0.0f},
        {6, 3.5f, 10.0f},
        {1000, 1e30f, 10.0f},
        // a time that is not a number goes through the span arithmetic
        {Envelope::Repeat, nan, nan},
    };
    for (const auto& c : cases) {
        // A fresh envelope is built for every case, so no earlier evaluation can affect it.
        const float v = ramp(c.behaviour).evaluate(c.time);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(v));
        else
            EXPECT_FLOAT_EQ(v, c.expected) << "behaviour " << c.behaviour << " at " << c.time;
    }
}

TEST(EnvelopeTest, LinearExtrapolationContinuesTheLastSpan)
{
    // Behaviour code 5 extends the first or last span's slope; the span (0, 0) to (1, 2) has slope
    // 2, so time 3 gives 6.
    EXPECT_EQ(make({{0, 0}, {1, 2}}, 5, 5).evaluate(3), 6.0f);
    EXPECT_EQ(make({{0, 0}, {1, 2}}, 5, 5).evaluate(-1), -2.0f);
    // end keys that share one time give the end key's value
    EXPECT_EQ(make({{0, 1}, {0, 2}, {1, 3}}, 5, 5).evaluate(-1), 1.0f);
    // The last two keys share time 1, so there is no slope to extend, and the last key's value 3
    // is expected.
    EXPECT_EQ(make({{0, 1}, {1, 2}, {1, 3}}, 5, 5).evaluate(2), 3.0f);
}

TEST(EnvelopeTest, KeysAtOneTime)
{
    for (int32_t behaviour : {0, 1, 2, 3, 4, 5}) {
        // All three keys sit at time 2, so every span has zero length.
        Envelope e = make({{2, 1}, {2, 5}, {2, 9}}, behaviour, behaviour);
        // At the shared time the first key's value, 1, is expected.
        EXPECT_EQ(e.evaluate(2), 1.0f);
        const float after = e.evaluate(3);
        // Past the keys, only a number (not NaN) is required, since no behaviour has a span length
        // to work with.
        EXPECT_FALSE(std::isnan(after)) << behaviour;
    }
    // keys that share a time inside the envelope: the later one starts the next span
    Envelope step = make({{0, 0}, {1, 5}, {1, 7}, {2, 9}});
    EXPECT_EQ(step.evaluate(1), 5.0f);
    // Time 1.5 lies in the span from (1, 7) to (2, 9), so it gives 8.
    EXPECT_FLOAT_EQ(step.evaluate(1.5f), 8.0f);
}

TEST(EnvelopeTest, LinearKeysAgainstHandInterpolation)
{
    Envelope e = make({{0, 1}, {2, 5}, {3, -1}, {7, 3}});
    const struct {
        float time, expected;
    } cases[] = {{0, 1}, {0.5f, 2}, {1, 3}, {2, 5}, {2.25f, 3.5f}, {3, -1}, {4, 0}, {6, 2}, {7, 3}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(e.evaluate(c.time), c.expected) << c.time;
}

TEST(EnvelopeTest, SteppedHoldsUpToTheNextKey)
{
    // A stepped span holds the value of the key that starts it, up to the exact time of the next
    // key.
    Envelope e = make({{0, 1, Envelope::Stepped}, {1, 2, Envelope::Stepped}, {2, 3, Envelope::Stepped}});
    EXPECT_EQ(e.evaluate(0.999f), 1.0f);
    EXPECT_EQ(e.evaluate(1.0f), 2.0f);
    EXPECT_EQ(e.evaluate(1.5f), 2.0f);
    EXPECT_EQ(e.evaluate(1.999f), 2.0f);
    EXPECT_EQ(e.evaluate(2.0f), 3.0f);
}

TEST(EnvelopeTest, ExactKeyTimesGiveTheKeyValueForEveryShape)
{
    // Shapes -1, 8 and 9 are not named codes. Exact key times must still give the key values for
    // every shape tried.
    for (int32_t shape = -1; shape <= 7; ++shape) {
        Envelope e = make({{0, 4, shape}, {1, -2, shape}, {3, 6, shape}});
        EXPECT_EQ(e.evaluate(0), 4.0f) << shape;
        EXPECT_EQ(e.evaluate(1), -2.0f) << shape;
        EXPECT_EQ(e.evaluate(3), 6.0f) << shape;
    }
    // an unknown shape gives only the repeat offset
    EXPECT_EQ(make({{0, 4, 9}, {1, 8, 9}}).evaluate(0.5f), 0.0f);
    // Under behaviour 4, time 1.5 lies one period past the span and is expected to give 4, the
    // one-period rise 8 - 4. So the unknown shape adds nothing over the offset.
    EXPECT_EQ(make({{0, 4, 9}, {1, 8, 9}}, 4, 4).evaluate(1.5f), 4.0f);
}

// With evenly spaced keys one second apart and zero parameters, the TCB span from key 1 to key 2
// must follow the uniform Catmull-Rom polynomial in u.
TEST(EnvelopeTest, TCBWithZeroParametersIsCatmullRom)
{
    const float p[] = {0, 3, 1, 4, 2};
    Envelope e;
    for (int i = 0; i < 5; ++i)
        e.addKey(Envelope::makeKey(Envelope::TCB, p[i], static_cast<float>(i), 0, 0, 0, 0, 0, 0, 0));
    // interior span 1..2 of evenly spaced keys
    for (float u : {0.1f, 0.25f, 0.5f, 0.8f}) {
        const float p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
        // Keys 0 through 3 give the four control values, and u is the fraction into the span from
        // time 1 to time 2.
        const float expected = 0.5f * (2 * p1 + (-p0 + p2) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u * u +
                                       (-p0 + 3 * p1 - 3 * p2 + p3) * u * u * u);
        EXPECT_NEAR(e.evaluate(1 + u), expected, 1e-5f) << u;
    }
}

// The span is one second long, so the key tangents enter the cubic Hermite basis unscaled: start
// value 1, out tangent 2, end value 3 and in tangent -1.
TEST(EnvelopeTest, HermiteUsesTheKeyTangents)
{
    Envelope e;
    // The third parameter slot carries the out tangent.
    e.addKey(Envelope::makeKey(Envelope::Hermite, 1, 0, 0, 0, 0, 0, /*out*/ 2, 0, 0));
    // The second key's in tangent sits in the second parameter slot.
    e.addKey(Envelope::makeKey(Envelope::Hermite, 3, 1, 0, 0, 0, /*in*/ -1, 0, 0, 0));
    for (float u : {0.2f, 0.5f, 0.9f}) {
        const float h00 = 2 * u * u * u - 3 * u * u + 1, h10 = u * u * u - 2 * u * u + u;
        const float h01 = -2 * u * u * u + 3 * u * u, h11 = u * u * u - u * u;
        EXPECT_NEAR(e.evaluate(u), h00 * 1 + h10 * 2 + h01 * 3 + h11 * -1, 1e-5f) << u;
    }
}

TEST(EnvelopeTest, Bezier2DWithStraightHandlesIsLinear)
{
    Envelope e;
    // handles a third of the span along the line from (0, 0) to (3, 6)
    e.addKey(Envelope::makeKey(Envelope::Bezier2D, 0, 0, 0, 0, 0, 0, 0, 1, 2));
    e.addKey(Envelope::makeKey(Envelope::Bezier2D, 6, 3, 0, 0, 0, -1, -2, 0, 0));
    // Straight handles make the curve the line v = 2t, so every time tried must give twice itself.
    for (float t : {0.3f, 1.0f, 1.7f, 2.9f})
        EXPECT_NEAR(e.evaluate(t), 2 * t, 1e-3f) << t;
}

// Zero, huge, negative-huge and tiny handle time offsets only have to finish evaluating; no value
// is checked.
TEST(EnvelopeTest, Bezier2DSearchEndsForAnyHandles)
{
    const float handles[] = {0.0f, 1e30f, -1e30f, 1e-7f};
    for (float h : handles) {
        Envelope e;
        e.addKey(Envelope::makeKey(Envelope::Bezier2D, 0, 0, 0, 0, 0, h, 1, h, 1));
        e.addKey(Envelope::makeKey(Envelope::Bezier2D, 1, 1, 0, 0, 0, h, 1, h, 1));
        for (float t : {0.25f, 0.5f, 0.75f})
            (void)e.evaluate(t);
    }
    // zero handle time offsets take the multiply-by-100000 tangent branch
    Envelope e;
    e.addKey(Envelope::makeKey(Envelope::Bezier2D, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    e.addKey(Envelope::makeKey(Envelope::Bezier2D, 1, 1, 0, 0, 0, 0, 0, 0, 0));
    // This Hermite key follows a Bezier2D key whose handles are all zero, so the span from 1 to 2
    // uses that branch for its incoming tangent.
    e.addKey(Envelope::makeKey(Envelope::Hermite, 0, 2, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(std::isfinite(e.evaluate(0.5f)));
    EXPECT_TRUE(std::isfinite(e.evaluate(1.5f)));
}

TEST(EnvelopeTest, RepeatAndOffsetRepeatArePeriodicOscillateMirrors)
{
    Envelope shaped = make({{1, 2, Envelope::TCB}, {2, 5, Envelope::TCB}, {2.5f, 1, Envelope::Hermite}, {4, 3, Envelope::Linear}});
    // The keys run from time 1 to 4, so a period is 3 long and the value rises from 2 to 3, a rise
    // of 1 per period.
    const float r = 3.0f, rise = 1.0f;
    for (float t = 1.05f; t < 4.0f; t += 0.1f) {
        shaped.setBehaviours(Envelope::Repeat, Envelope::Repeat);
        const float base = shaped.evaluate(t);
        EXPECT_NEAR(shaped.evaluate(t + r), base, 1e-4f) << t;
        EXPECT_NEAR(shaped.evaluate(t - 2 * r), base, 1e-4f) << t;
        shaped.setBehaviours(Envelope::OffsetRepeat, Envelope::OffsetRepeat);
        // Each period away under OffsetRepeat shifts the value by one rise; two periods later adds
        // 2.
        EXPECT_NEAR(shaped.evaluate(t + 2 * r), base + 2 * rise, 1e-4f) << t;
        EXPECT_NEAR(shaped.evaluate(t - r), base - rise, 1e-4f) << t;
        shaped.setBehaviours(Envelope::Oscillate, Envelope::Oscillate);
        const float d = t - 1.0f;
        // Oscillate mirrors about each end key: equal distances d before and after time 4, or
        // around time 1, must give equal values.
        EXPECT_NEAR(shaped.evaluate(4.0f + d), shaped.evaluate(4.0f - d), 1e-4f) << t;
        EXPECT_NEAR(shaped.evaluate(1.0f - d), shaped.evaluate(1.0f + d), 1e-4f) << t;
    }
}

TEST(EnvelopeTest, KeyOrderAndAccess)
{
    Envelope e;
    // A null key is rejected and leaves the count at 0.
    EXPECT_FALSE(e.addKey(nullptr));
    // The first argument is the value and the second the time, so the keys are added out of time
    // order.
    e.addKey(Envelope::makeLinearKey(1, 2));
    e.addKey(Envelope::makeLinearKey(2, 1));
    e.addKey(Envelope::makeLinearKey(3, 3));
    e.addKey(Envelope::makeSteppedKey(4, 2)); // same time: after the existing key
    ASSERT_EQ(e.getCount(), 4);
    // Index 0 and negative indices both give the first key, while indices above the count give
    // null.
    EXPECT_EQ(e.getKey(0), e.getKey(1));
    EXPECT_EQ(e.getKey(-3), e.getKey(1));
    EXPECT_EQ(e.getKey(1)->value, 2.0f);
    EXPECT_EQ(e.getKey(2)->value, 1.0f);
    EXPECT_EQ(e.getKey(3)->value, 4.0f);
    EXPECT_EQ(e.getKey(3)->shape, Envelope::Stepped);
    EXPECT_EQ(e.getKey(4)->value, 3.0f);
    EXPECT_EQ(e.getKey(5), nullptr);
}

TEST(EnvelopeTest, TimeChangesKeepTheOrder)
{
    Envelope e = make({{1, 0}, {3, 10}});
    // Times 1 and 3 become 3 and 7.
    e.rescaleTimes(0, 2);
    EXPECT_EQ(e.getKey(1)->time, 3.0f);
    EXPECT_EQ(e.getKey(2)->time, 7.0f);
    e.shiftTimes(-1);
    EXPECT_EQ(e.getKey(1)->time, 2.0f);
    // After the shift the keys are (2, 0) and (6, 10), so time 4 is halfway and gives 5.
    EXPECT_FLOAT_EQ(e.evaluate(4), 5.0f);
    // a negative factor reverses the times; the keys are put back in order
    e.rescaleTimes(2, -1);
    EXPECT_EQ(e.getKey(1)->time, -2.0f);
    EXPECT_EQ(e.getKey(1)->value, 10.0f);
    // The keys are now (-2, 10) and (2, 0), so time 0 is again halfway, giving 5.
    EXPECT_FLOAT_EQ(e.evaluate(0), 5.0f);
    Envelope none;
    none.rescaleTimes(0, 2);
    EXPECT_EQ(none.getCount(), 0);
}

// Registers the core and math creators before each test so records can be read by class name, then
// destroys the registry afterwards.
class EnvelopeStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::registerCoreCreators();
        Math::registerCreators();
    }
    void TearDown() override { Core::CreatorRegistry::destroy(); }

    // One key record: value, time, shape, three floats (the first is read back as tension), then
    // four parameter floats.
    static ByteWriter& key(ByteWriter& w, float value, float time, int32_t shape)
    {
        w.f32(value).f32(time).i32(shape).f32(0.5f).f32(0.25f).f32(0.125f).f32(1).f32(2).f32(3).f32(4);
        return w;
    }
};

TEST_F(EnvelopeStreamTest, KeysReadOutOfOrderAreSortedAndWrittenInOrder)
{
    ByteWriter w;
    // Header: class name, pre behaviour 2, post behaviour 5, the int 77, then a count of 3 keys.
    w.str("Envelope").i32(2).i32(5).i32(77).i32(3);
    key(w, 20, 2, 3);
    key(w, 10, 1, 3);
    key(w, 30, 3, 3);
    std::istringstream in(w.data());
    Core::Ref<Envelope> e = Core::read<Envelope>(in);
    EXPECT_EQ(e->getPre(), 2);
    EXPECT_EQ(e->getPost(), 5);
    ASSERT_EQ(e->getCount(), 3);
    EXPECT_EQ(e->getKey(1)->time, 1.0f);
    EXPECT_EQ(e->getKey(1)->tension, 0.5f);
    EXPECT_EQ(e->getKey(1)->param[3], 4.0f);
    // Time 1.5 is halfway between the sorted keys (1, 10) and (2, 20), giving 15.
    EXPECT_FLOAT_EQ(e->evaluate(1.5f), 15.0f);

    ByteWriter sorted;
    sorted.str("Envelope").i32(2).i32(5).i32(77).i32(3);
    key(sorted, 10, 1, 3);
    key(sorted, 20, 2, 3);
    key(sorted, 30, 3, 3);
    std::ostringstream out;
    Core::write(out, e);
    // The written stream must repeat the header, including 77, followed by the keys in time order.
    EXPECT_EQ(out.str(), sorted.data());
}

TEST_F(EnvelopeStreamTest, CountsAndShortStreams)
{
    // a count below 1 reads no keys
    std::istringstream negative(ByteWriter().str("Envelope").i32(1).i32(1).i32(0).i32(-5).data());
    EXPECT_EQ(Core::read<Envelope>(negative)->getCount(), 0);
    // a huge count with few keys ends at the end of the stream
    ByteWriter w;
    w.str("Envelope").i32(1).i32(1).i32(0).i32(0x7FFFFFFF);
    key(w, 1, 1, 3);
    std::istringstream huge(w.data());
    // The count asks for far more keys than the stream holds, so reading past the single key has
    // to throw rather than keep going.
    EXPECT_THROW(Core::read<Envelope>(huge), std::runtime_error);
}

TEST_F(EnvelopeStreamTest, VectorEnvelopeComponents)
{
    ByteWriter w;
    w.str("Vector3Envelope");
    for (float v : {1.0f, 2.0f, 3.0f}) {
        // Each component is a complete nested Envelope record holding one key at time 0, so every
        // component is constant.
        w.str("Envelope").i32(1).i32(1).i32(0).i32(1);
        key(w, v, 0, 3);
    }
    std::istringstream in(w.data());
    Core::Ref<Math::Vector3Envelope> e = Core::read<Math::Vector3Envelope>(in);
    const Math::Vector3 v = e->evaluate(5);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
    std::ostringstream out;
    Core::write(out, e);
    EXPECT_EQ(out.str(), w.data());

    Math::Vector4Envelope empty;
    // A default-constructed vector envelope has no keys in any component, so each component
    // evaluates to 0.
    const Math::Vector4 zero = empty.evaluate(1);
    EXPECT_EQ(zero.w, 0.0f);

    std::istringstream wrong(ByteWriter().str("Vector2Envelope").str("SEL").u32(0).str("1").data());
    try {
        Core::read<Math::Vector2Envelope>(wrong);
        FAIL();
    } catch (const std::runtime_error& err) {
        // The nested record is not an Envelope, and the exception text names both the expected
        // class and the one found.
        EXPECT_STREQ(err.what(), "unable to read class Math::Envelope but found class Core::Streamable *");
    }
}

// Random envelopes of finite keys never give a value that is not a number
// at a finite time, whatever their shapes, behaviours and shared times.
TEST(EnvelopeRobustnessTest, FiniteKeysGiveNumbers)
{
    // The fixed seed makes every run draw the same 3000 envelopes, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(-100, 100), param(-5, 5), when(-1e4f, 1e4f);
    std::uniform_int_distribution<int> shape(-1, 7), behaviour(-1, 6), count(0, 8), coarse(0, 4);
    for (int i = 0; i < 3000; ++i) {
        Envelope e;
        const int n = count(rng);
        for (int k = 0; k < n; ++k) {
            // coarse times make shared key times common
            const float t = static_cast<float>(coarse(rng)) * 0.5f;
            // The three float slots after the time get values in [-1, 1]; the four parameter slots
            // get values in [-5, 5].
            e.addKey(Envelope::makeKey(shape(rng), value(rng), t, param(rng) / 5, param(rng) / 5, param(rng) / 5,
                                       param(rng), param(rng), param(rng), param(rng)));
        }
        e.setBehaviours(behaviour(rng), behaviour(rng));
        for (int q = 0; q < 20; ++q) {
            // The first ten queries span a wide time range; the rest fall within 0.5 of a key
            // time.
            const float t = q < 10 ? when(rng) : static_cast<float>(coarse(rng)) * 0.5f + param(rng) / 10;
            ASSERT_FALSE(std::isnan(e.evaluate(t))) << "envelope " << i << " at " << t;
        }
    }
}

TEST(EnvelopeRobustnessTest, NonFiniteTimesAndKeysEnd)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float odd[] = {inf, -inf, nan, 0.0f, 1.0f, 3e38f, -3e38f};
    for (int32_t behaviour = 0; behaviour <= 5; ++behaviour)
        for (float a : odd)
            for (float b : odd) {
                Envelope e = make({{a, 1}, {b, 2, Envelope::TCB}, {0.5f, 3, Envelope::Bezier2D}}, behaviour, behaviour);
                // All three keys are kept, even those with infinite or NaN times.
                ASSERT_EQ(e.getCount(), 3);
                for (float t : odd)
                    (void)e.evaluate(t);
            }
}

} // namespace
