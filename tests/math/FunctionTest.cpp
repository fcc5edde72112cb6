/*
 * Covers Math's wrap helper, the periodic waves and their parameters, RandomFunction draws under
 * the shared seed, and FFTFunction reads of the global Music::spectrum with scaling and history
 * averaging. It also checks that every function class is registered by name in the creator
 * registry and that stream records read and write back byte for byte. Fixtures register creators
 * before, and reset the registry or spectrum after, each test, because both are global state.
 */
#include "audio/Music.h"
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/ObjectIO.h"
#include "math/Envelope.h"
#include "math/FFTFunction.h"
#include "math/Functions.h"
#include "math/MathCreators.h"
#include "math/PeriodicFunction.h"
#include "math/Random.h"
#include "math/RandomFunction.h"
#include "math/VectorEnvelope.h"
#include "support/ByteWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <typeinfo>

using namespace Math;
using TestSupport::ByteWriter;

namespace {

// Builds a default wave of the given type, applies the parameters and evaluates it once.
template <class Wave>
float wave(float time, PeriodicFunction::Parameters p = {})
{
    Wave w;
    w.setParameters(p);
    return w.evaluate(time);
}

PeriodicFunction::Parameters withFrequency(float f)
{
    PeriodicFunction::Parameters p;
    p.frequency = f;
    return p;
}

TEST(WrapTest, FoldsIntoTheRange)
{
    EXPECT_EQ(wrap(0, 1, 0.25f), 0.25f);
    EXPECT_EQ(wrap(0, 1, 1.0f), 1.0f);
    EXPECT_EQ(wrap(0, 1, 0.0f), 0.0f);
    EXPECT_EQ(wrap(0, 1, 2.25f), 0.25f);
    EXPECT_EQ(wrap(0, 1, 2.0f), 0.0f);
    EXPECT_EQ(wrap(0, 1, -0.25f), 0.75f);
    EXPECT_EQ(wrap(0, 1, -1.0f), 1.0f);
    EXPECT_EQ(wrap(2, 4, 5.0f), 3.0f);
}

TEST(PeriodicFunctionTest, Waves)
{
    // With the defaults, each wave runs from 0 to 1 once per second. Width 0.5 squeezes the shape
    // into the first half of each period and leaves the rest at the minimum.
    PeriodicFunction::Parameters half;
    half.width = 0.5f;
    PeriodicFunction::Parameters quarter;
    quarter.phase = 0.25f;
    PeriodicFunction::Parameters range;
    range.min = 2;
    range.max = 6;
    const struct {
        const char* what;
        float value;
        float expected;
    } cases[] = {
        {"sine at 0", wave<SinusFunction>(0), 0},
        {"sine at 0.5", wave<SinusFunction>(0.5f), 1},
        {"sine at 1", wave<SinusFunction>(1), 0},
        {"sine at 3.5", wave<SinusFunction>(3.5f), 1},
        {"sine at 0.25", wave<SinusFunction>(0.25f), 0.5f},
        {"sine width 0.5 at 0.25", wave<SinusFunction>(0.25f, half), 1},
        {"sine width 0.5 at 0.5", wave<SinusFunction>(0.5f, half), 0},
        {"sine width 0.5 at 0.75", wave<SinusFunction>(0.75f, half), 0},
        {"sine phase 0.25 at 0.25", wave<SinusFunction>(0.25f, quarter), 1},
        {"sine range at 0.5", wave<SinusFunction>(0.5f, range), 6},
        {"ramp f2 at 0.125", wave<SawToothFunction>(0.125f, withFrequency(2)), 0.25f},
        {"ramp f2 at 0.5", wave<SawToothFunction>(0.5f, withFrequency(2)), 1},
        {"ramp f2 after 0.5", wave<SawToothFunction>(0.5001f, withFrequency(2)), 0.0002f},
        {"ramp before 0", wave<SawToothFunction>(-0.25f), 0.75f},
        {"ramp at -1", wave<SawToothFunction>(-1.0f), 1},
        {"ramp width 0.5 at 0.25", wave<SawToothFunction>(0.25f, half), 0.5f},
        {"ramp width 0.5 at 0.75", wave<SawToothFunction>(0.75f, half), 0},
        {"falling at 0", wave<InvSawToothFunction>(0), 1},
        {"falling at 0.75", wave<InvSawToothFunction>(0.75f), 0.25f},
        {"falling at 1", wave<InvSawToothFunction>(1), 0},
        {"triangle at 0.25", wave<TriangleFunction>(0.25f), 0.5f},
        {"triangle at 0.5", wave<TriangleFunction>(0.5f), 1},
        {"triangle at 0.75", wave<TriangleFunction>(0.75f), 0.5f},
        {"triangle range at 0.5", wave<TriangleFunction>(0.5f, range), 6},
        {"square at 0.25", wave<QuadFunction>(0.25f), 0},
        {"square at 0.5", wave<QuadFunction>(0.5f), 1},
        {"square at 0.99", wave<QuadFunction>(0.99f), 1},
        {"square at 1", wave<QuadFunction>(1), 0},
        {"square width 0.5 at 0.3", wave<QuadFunction>(0.3f, half), 1},
        {"square width 0.5 at 0.6", wave<QuadFunction>(0.6f, half), 0},
    };
    // The tolerance absorbs float rounding in the trigonometric and division steps.
    for (const auto& c : cases)
        EXPECT_NEAR(c.value, c.expected, 2e-4f) << c.what;
}

TEST(PeriodicFunctionTest, ShapedWavesMatchTheirShapeEnvelopes)
{
    // The shapes as keyframes over one period p, as the waves define them.
    const auto shape = [](std::initializer_list<std::pair<float, float>> keys, int32_t keyShape, int32_t post) {
        Envelope e;
        for (auto [t, v] : keys)
            e.addKey(Envelope::makeKey(keyShape, v, t, 0, 0, 0, 0, 0, 0, 0));
        e.setBehaviours(Envelope::Constant, post);
        return e;
    };
    // Frequency 2.5 gives a period of 0.4, over which each shape envelope is laid out.
    const float p = 1.0f / 2.5f;
    const Envelope saw = shape({{0, 0}, {p, 1}}, Envelope::Linear, Envelope::Constant);
    const Envelope inv = shape({{0, 1}, {p, 0}}, Envelope::Linear, Envelope::Constant);
    const Envelope tri = shape({{0, 0}, {p / 2, 1}, {p, 0}}, Envelope::Linear, Envelope::Constant);
    const Envelope sq = shape({{0, 0}, {p / 2, 1}, {p, 0}}, Envelope::Stepped, Envelope::Repeat);
    const PeriodicFunction::Parameters params = withFrequency(2.5f);
    for (float t = 0.0f; t < 2.0f; t += 0.0173f) {
        // Every wave is compared at the time wrapped into one period, so only the shape within a
        // period is tested.
        const float x = wrap(0, p, t);
        EXPECT_NEAR(wave<SawToothFunction>(t, params), saw.evaluate(x), 1e-5f) << t;
        EXPECT_NEAR(wave<InvSawToothFunction>(t, params), inv.evaluate(x), 1e-5f) << t;
        EXPECT_NEAR(wave<TriangleFunction>(t, params), tri.evaluate(x), 1e-5f) << t;
        // The square wave must match the stepped envelope exactly, not within a tolerance.
        EXPECT_EQ(wave<QuadFunction>(t, params), sq.evaluate(x)) << t;
    }
}

TEST(PeriodicFunctionTest, MeaninglessPeriodsRestAtMin)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Zero, negative, infinite, NaN and denormal frequencies, combined with any of these widths,
    // must leave both waves at the minimum of 3.
    for (float frequency : {0.0f, -1.0f, inf, -inf, nan, 1e-45f})
        for (float width : {0.0f, 1.0f, 2.0f, nan}) {
            PeriodicFunction::Parameters p;
            p.min = 3;
            p.frequency = frequency;
            p.width = width;
            EXPECT_EQ(wave<SinusFunction>(0.3f, p), 3.0f) << frequency << " " << width;
            EXPECT_EQ(wave<QuadFunction>(0.7f, p), 3.0f) << frequency << " " << width;
        }
    PeriodicFunction::Parameters negativeWidth;
    negativeWidth.width = -1.0f;
    // A negative width is not treated as meaningless: the ramp at 0.5 still gives 0.25.
    EXPECT_NEAR(wave<SawToothFunction>(0.5f, negativeWidth), 0.25f, 1e-6f);
}

TEST(RandomFunctionTest, DrawsInTheRange)
{
    RandomFunction fixed;
    // A range with equal ends always draws its single value, 5.
    fixed.setRange(5, 5);
    RandomFunction unit;
    Math::seedRandom(1);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(fixed.evaluate(0), 5.0f);
        const float r = unit.evaluate(0);
        EXPECT_GE(r, 0.0f);
        EXPECT_LE(r, 1.0f);
    }
    Math::seedRandom(1);
    const float draw = Math::random01();
    Math::seedRandom(1);
    // Reseeding with the same value makes the function's draw equal the first random01 draw, so
    // the time argument plays no part.
    EXPECT_EQ(unit.evaluate(7), draw);
}

class SpectrumTest : public ::testing::Test {
protected:
    // Music::spectrum is global and FFTFunction reads it, so it is zeroed after each test.
    void TearDown() override { std::fill(std::begin(Music::spectrum), std::end(Music::spectrum), 0.0f); }
};

TEST_F(SpectrumTest, HistoryAveragesTheLastValues)
{
    FFTFunction f;
    f.setBin(3);
    // The scale maps a bin value v to 2v + 1; for example 0.5 becomes 2 and 1.5 becomes 4.
    f.setScale(2, 1);
    f.setHistoryLength(4);
    const float spectrum[] = {0.5f, 1.5f, 0.0f, 2.5f, 1.0f, -1.5f};
    // Averages run over up to 4 scaled values: the third call gives (2 + 4 + 1) / 3, and the fifth
    // drops the oldest value 2 to give (4 + 1 + 6 + 3) / 4 = 3.5.
    const float expected[] = {2.0f, 3.0f, 7.0f / 3, 3.25f, 3.5f, 10.0f / 3}; // the last value, -2, is left out
    for (int i = 0; i < 6; ++i) {
        Music::spectrum[3] = spectrum[i];
        EXPECT_FLOAT_EQ(f.evaluate(0), expected[i]) << i;
    }
}

TEST_F(SpectrumTest, WithoutHistoryAndOutsideTheBuffer)
{
    Music::spectrum[511] = 0.5f;
    const struct {
        int32_t bin, history;
        float expected;
    } cases[] = {{511, 0, 2.0f}, {511, -3, 2.0f}, {600, 0, 1.0f}, {-1, 0, 1.0f}, {512, 2, 1.0f}};
    for (const auto& c : cases) {
        FFTFunction f;
        f.setBin(c.bin);
        f.setScale(2, 1);
        f.setHistoryLength(c.history);
        EXPECT_EQ(f.evaluate(0), c.expected) << c.bin;
        // A second evaluation must give the same value, so nothing builds up between calls.
        EXPECT_EQ(f.evaluate(0), c.expected) << c.bin;
    }
}

class FunctionStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::registerCoreCreators();
        registerCreators();
    }
    void TearDown() override { Core::CreatorRegistry::destroy(); }
};

TEST_F(FunctionStreamTest, EveryClassIsRegisteredUnderItsName)
{
    const struct {
        const char* name;
        const std::type_info& type;
    } cases[] = {
        {"Envelope", typeid(Envelope)},
        {"Vector2Envelope", typeid(Vector2Envelope)},
        {"Vector3Envelope", typeid(Vector3Envelope)},
        {"Vector4Envelope", typeid(Vector4Envelope)},
        {"RandomFunction", typeid(RandomFunction)},
        {"SinusFunction", typeid(SinusFunction)},
        {"SawToothFunction", typeid(SawToothFunction)},
        {"InvSawToothFunction", typeid(InvSawToothFunction)},
        {"TriangleFunction", typeid(TriangleFunction)},
        {"QuadFunction", typeid(QuadFunction)},
        {"FFTFunction", typeid(FFTFunction)},
    };
    auto& registry = Core::CreatorRegistry::instance();
    for (const auto& c : cases) {
        Core::Ref<Core::Streamable> object = registry.create(c.name);
        ASSERT_TRUE(object) << c.name;
        EXPECT_EQ(typeid(*object), c.type) << c.name;
        // The reverse lookup from type to name must give back the registered name.
        EXPECT_EQ(registry.nameOf(c.type), c.name);
    }
}

TEST_F(FunctionStreamTest, RecordsReadAndWriteBack)
{
    const struct {
        std::string bytes;
        float time;
        float expected;
    } cases[] = {
        // min, max, frequency, phase, width: frequency comes before phase
        {ByteWriter().str("SinusFunction").u32(1).f32(0).f32(2).f32(1).f32(0.25f).f32(0).data(), 0.25f, 2.0f},
        {ByteWriter().str("SawToothFunction").u32(0).f32(0).f32(1).f32(2).f32(0).f32(0).data(), 0.125f, 0.25f},
        {ByteWriter().str("InvSawToothFunction").u32(0).f32(0).f32(1).f32(1).f32(0).f32(0).data(), 0.75f, 0.25f},
        {ByteWriter().str("TriangleFunction").u32(0).f32(0).f32(1).f32(1).f32(0).f32(0).data(), 0.25f, 0.5f},
        {ByteWriter().str("QuadFunction").u32(0).f32(0).f32(1).f32(1).f32(0).f32(0.5f).data(), 0.3f, 1.0f},
        {ByteWriter().str("RandomFunction").u32(2).f32(4).f32(4).f32(9).data(), 0, 4.0f},
        {ByteWriter().str("FFTFunction").u32(0).i32(7).i32(3).f32(2).f32(0.5f).data(), 0, 0.5f},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.bytes);
        Core::Ref<Core::Function> f = Core::read<Core::Function>(in);
        EXPECT_NEAR(f->evaluate(c.time), c.expected, 1e-6f) << c.bytes.c_str();
        std::ostringstream out;
        Core::write(out, f);
        // Writing the function back must reproduce the record's bytes exactly.
        EXPECT_EQ(out.str(), c.bytes);
    }
}

TEST_F(FunctionStreamTest, OverlongHistoryIsRejected)
{
    const auto read = [](int32_t history) {
        std::istringstream in(ByteWriter().str("FFTFunction").u32(0).i32(0).i32(history).f32(1).f32(0).data());
        return Core::read<Core::Function>(in);
    };
    // A history equal to kMaxHistory is accepted, and so is a negative one.
    EXPECT_TRUE(read(FFTFunction::kMaxHistory));
    EXPECT_TRUE(read(-7));
    EXPECT_THROW(read(FFTFunction::kMaxHistory + 1), std::runtime_error);
    // Any history above kMaxHistory throws while reading, up to the largest int32.
    EXPECT_THROW(read(0x7FFFFFFF), std::runtime_error);
}

} // namespace
