/*
 * Checks the project's random generator and its gradient noise. The generator must give a fixed
 * sequence from seed 1 and unit values covering all of [0, 1]. Math::Perlin is initialised with
 * seed 1234 before each test and destroyed after it. It must hold the same tables and give the
 * same values as ClassicNoise, a separate copy of the classic algorithm that is seeded the same
 * way. Further tests pin the zeros at lattice points, the period of 256, unit gradients, the
 * octave sum of turbulence, calls with non-finite input, and how init(0) uses the generator's
 * current state.
 */
#include "math/Perlin.h"
#include "math/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

TEST(RandomTest, GeneratorSequenceAndUnitRange)
{
    // Seeding with 1 must give exactly these five draws. The noise tables below are built from the
    // same sequence.
    Math::seedRandom(1);
    for (int32_t expected : {41, 18467, 6334, 26500, 19169})
        EXPECT_EQ(Math::random(), expected);

    Math::seedRandom(1);
    EXPECT_EQ(Math::random01(), static_cast<float>(41 / 32767.0));
    // lo and hi start at opposite ends so that the first draw replaces both. Within 200000 draws
    // the generator must reach both extremes, so random01 returns exactly 0 and exactly 1.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float r = Math::random01();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);
}

// The published classic gradient noise, written independently in its own
// style: B-entry tables filled from the generator, a lattice of 256.
class ClassicNoise {
public:
    // B sizes the tables at 4096 entries, while BM masks cell indices to 0..255. N is added to
    // every coordinate in setup.
    static constexpr int B = 0x1000, BM = 0xff, N = 0x1000;

    explicit ClassicNoise(uint32_t seed)
    {
        Math::seedRandom(seed);
        int i, j, k;
        for (i = 0; i < B; i++) {
            p[i] = i;
            // (draw % 8192 - 4096) / 4096 lies in [-1, 1) in steps of 1/4096. The draws are taken
            // in the same order as Math::Perlin takes them, so the tables come out bit-identical.
            g1[i] = (float)((Math::random() % (B + B)) - B) / B;
            for (j = 0; j < 2; j++)
                g2[i][j] = (float)((Math::random() % (B + B)) - B) / B;
            normalize2(g2[i]);
            for (j = 0; j < 3; j++)
                g3[i][j] = (float)((Math::random() % (B + B)) - B) / B;
            normalize3(g3[i]);
        }
        // The fill loop leaves i at B. The shuffle then walks i down to 1, swapping each entry
        // with the one at a further draw modulo B.
        while (--i) {
            k = p[i];
            p[i] = p[j = Math::random() % B];
            p[j] = k;
        }
        // The first B + 2 entries are repeated after the first B. An index formed as a permutation
        // value plus a cell index, as in corners and in noise3's b00 + bz0, then stays inside the
        // 2B + 2 entries.
        for (i = 0; i < B + 2; i++) {
            p[B + i] = p[i];
            g1[B + i] = g1[i];
            for (j = 0; j < 2; j++)
                g2[B + i][j] = g2[i][j];
            for (j = 0; j < 3; j++)
                g3[B + i][j] = g3[i][j];
        }
    }

    // At a lattice point rx0 is 0, so both u and sx are 0 and the result is exactly 0. For arg
    // 1.25 the cells are 1 and 2, rx0 is 0.25, rx1 is -0.75 and sx is 0.15625.
    float noise1(float arg) const
    {
        int bx0, bx1;
        float rx0, rx1, sx, t, u, v;
        setup(arg, bx0, bx1, rx0, rx1, t);
        sx = s_curve(rx0);
        u = rx0 * g1[p[bx0]];
        v = rx1 * g1[p[bx1]];
        return lerp(sx, u, v);
    }

    float noise2(float x, float y) const
    {
        int bx0, bx1, by0, by1, b00, b10, b01, b11;
        float rx0, rx1, ry0, ry1, sx, sy, a, b, t, u, v;
        const float* q;
        setup(x, bx0, bx1, rx0, rx1, t);
        setup(y, by0, by1, ry0, ry1, t);
        corners(bx0, bx1, by0, by1, b00, b10, b01, b11);
        sx = s_curve(rx0);
        sy = s_curve(ry0);
#define at2(rx, ry) (rx * q[0] + ry * q[1])
        q = g2[b00]; u = at2(rx0, ry0);
        q = g2[b10]; v = at2(rx1, ry0);
        a = lerp(sx, u, v);
        q = g2[b01]; u = at2(rx0, ry1);
        q = g2[b11]; v = at2(rx1, ry1);
        b = lerp(sx, u, v);
#undef at2
        return lerp(sy, a, b);
    }

    // Works like noise2 with a third axis. The z cell index is added to each hashed x-y corner,
    // the faces at bz0 and bz1 are blended into c and d, and sz blends those two. t is reused as
    // the x weight.
    float noise3(float x, float y, float z) const
    {
        int bx0, bx1, by0, by1, bz0, bz1, b00, b10, b01, b11;
        float rx0, rx1, ry0, ry1, rz0, rz1, sy, sz, a, b, c, d, t, u, v;
        const float* q;
        setup(x, bx0, bx1, rx0, rx1, t);
        setup(y, by0, by1, ry0, ry1, t);
        setup(z, bz0, bz1, rz0, rz1, t);
        corners(bx0, bx1, by0, by1, b00, b10, b01, b11);
        t = s_curve(rx0);
        sy = s_curve(ry0);
        sz = s_curve(rz0);
#define at3(rx, ry, rz) (rx * q[0] + ry * q[1] + rz * q[2])
        q = g3[b00 + bz0]; u = at3(rx0, ry0, rz0);
        q = g3[b10 + bz0]; v = at3(rx1, ry0, rz0);
        a = lerp(t, u, v);
        q = g3[b01 + bz0]; u = at3(rx0, ry1, rz0);
        q = g3[b11 + bz0]; v = at3(rx1, ry1, rz0);
        b = lerp(t, u, v);
        c = lerp(sy, a, b);
        q = g3[b00 + bz1]; u = at3(rx0, ry0, rz1);
        q = g3[b10 + bz1]; v = at3(rx1, ry0, rz1);
        a = lerp(t, u, v);
        q = g3[b01 + bz1]; u = at3(rx0, ry1, rz1);
        q = g3[b11 + bz1]; v = at3(rx1, ry1, rz1);
        b = lerp(t, u, v);
        d = lerp(sy, a, b);
#undef at3
        return lerp(sz, c, d);
    }

    int p[B + B + 2];
    float g3[B + B + 2][3];
    float g2[B + B + 2][2];
    float g1[B + B + 2];

private:
    // The hashed lattice corners of an x and y cell.
    void corners(int bx0, int bx1, int by0, int by1, int& b00, int& b10, int& b01, int& b11) const
    {
        const int i = p[bx0], j = p[bx1];
        b00 = p[i + by0];
        b10 = p[j + by0];
        b01 = p[i + by1];
        b11 = p[j + by1];
    }
    static float s_curve(float t) { return t * t * (3.0f - 2.0f * t); }
    static float lerp(float t, float a, float b) { return a + t * (b - a); }
    static void setup(float v, int& b0, int& b1, float& r0, float& r1, float& t)
    {
        // Adding N keeps t positive for v above -4096, so the int cast acts as a floor. For v =
        // 1.25: t is 4097.25, b0 is 4097 & 255 = 1, b1 is 2, r0 is 0.25 and r1 is -0.75. The mask
        // makes every axis periodic in 256.
        t = v + N;
        b0 = ((int)t) & BM;
        b1 = (b0 + 1) & BM;
        r0 = t - (int)t;
        r1 = r0 - 1.0f;
    }
    static void normalize2(float v[2])
    {
        float s = std::sqrt(v[0] * v[0] + v[1] * v[1]);
        if (s != 0.0f) {
            v[0] = v[0] / s;
            v[1] = v[1] / s;
        }
    }
    static void normalize3(float v[3])
    {
        float s = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (s != 0.0f) {
            v[0] = v[0] / s;
            v[1] = v[1] / s;
            v[2] = v[2] / s;
        }
    }
};

class NoiseTest : public ::testing::Test {
protected:
    // Each test starts from tables seeded with 1234, the reference's seed. TearDown drops the
    // singleton so that no test inherits another's state.
    void SetUp() override { Math::Perlin::instance().init(1234); }
    void TearDown() override { Math::Perlin::destroy(); }
    Math::Perlin& noise() { return Math::Perlin::instance(); }
};

TEST_F(NoiseTest, TablesAndValuesMatchTheClassicAlgorithm)
{
    // The reference's tables take about 229 KB, so the reference is built on the heap. Its
    // constructor reseeds the generator with 1234.
    const auto reference = std::make_unique<ClassicNoise>(1234);
    for (int i = 0; i < Math::Perlin::kEntries; ++i) {
        ASSERT_EQ(noise().getPermutation(i), reference->p[i]) << i;
        ASSERT_EQ(noise().getGradient1(i), reference->g1[i]) << i;
        const Math::Vector2 g2 = noise().getGradient2(i);
        ASSERT_EQ(g2.x, reference->g2[i][0]) << i;
        ASSERT_EQ(g2.y, reference->g2[i][1]) << i;
        const Math::Vector3 g3 = noise().getGradient3(i);
        ASSERT_EQ(g3.x, reference->g3[i][0]) << i;
        ASSERT_EQ(g3.y, reference->g3[i][1]) << i;
        ASSERT_EQ(g3.z, reference->g3[i][2]) << i;
    }
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coord(-300.0f, 300.0f);
    for (int i = 0; i < 5000; ++i) {
        const float x = coord(rng), y = coord(rng), z = coord(rng);
        ASSERT_NEAR(noise().noise1(x), reference->noise1(x), 1e-6f) << x;
        ASSERT_NEAR(noise().noise2(x, y), reference->noise2(x, y), 1e-6f) << x << " " << y;
        ASSERT_NEAR(noise().noise3(x, y, z), reference->noise3(x, y, z), 1e-6f) << x << " " << y << " " << z;
    }
}

TEST_F(NoiseTest, ZeroAtLatticePointsAndPeriodic)
{
    // Every coordinate here is an integer. lerp with weight 0 returns its first argument, so each
    // function gives exactly 0 whatever the gradients are.
    for (float a : {-7.0f, 0.0f, 1.0f, 3.0f, 255.0f}) {
        EXPECT_EQ(noise().noise1(a), 0.0f);
        EXPECT_EQ(noise().noise2(a, a + 1), 0.0f);
        EXPECT_EQ(noise().noise3(1, 2 - a, a), 0.0f);
    }
    // These x values are exact binary fractions. Shifting them by 256 or 512 keeps the same
    // fraction and, after masking, the same cell, so the results compare equal bit for bit.
    for (float x : {0.25f, 1.375f, -3.5f, 100.125f}) {
        EXPECT_EQ(noise().noise1(x + 256), noise().noise1(x));
        EXPECT_EQ(noise().noise2(x, 0.5f), noise().noise2(x - 256, 0.5f));
        EXPECT_EQ(noise().noise2(0.5f, x), noise().noise2(0.5f, x + 256));
        EXPECT_EQ(noise().noise3(x, 0.75f, 0.5f), noise().noise3(x + 256, 0.75f, 0.5f));
        EXPECT_EQ(noise().noise3(0.75f, 0.5f, x), noise().noise3(0.75f, 0.5f, x + 512));
        EXPECT_NE(noise().noise1(x), 0.0f);
    }
}

TEST_F(NoiseTest, GradientsHaveUnitLength)
{
    for (int i = 0; i < Math::Perlin::kSize; ++i) {
        const Math::Vector2 g2 = noise().getGradient2(i);
        const Math::Vector3 g3 = noise().getGradient3(i);
        // only a gradient whose draws were all zero stays zero
        const float l2 = std::sqrt(g2.x * g2.x + g2.y * g2.y);
        EXPECT_TRUE(l2 == 0.0f || std::fabs(l2 - 1.0f) < 1e-6f) << i;
        EXPECT_TRUE(g3.length() == 0.0f || std::fabs(g3.length() - 1.0f) < 1e-6f) << i;
    }
}

TEST_F(NoiseTest, TurbulenceSumsOctaves)
{
    const float x = 0.3f, y = 0.7f, z = 0.1f;
    const auto octave = [&](float f) { return std::fabs(noise().noise3(f * x, f * y, f * z)) / f; };
    // EXPECT_EQ compares floats exactly, so the octaves must be added in this order: frequency 4,
    // then 2, then 1. A starting frequency below 1 adds nothing and gives 0.
    EXPECT_EQ(noise().turbulence(x, y, z, 4), octave(4) + octave(2) + octave(1));
    EXPECT_EQ(noise().turbulence(x, y, z, 1), octave(1));
    EXPECT_EQ(noise().turbulence(x, y, z, 0.5f), 0.0f);
    const float inf = std::numeric_limits<float>::infinity();
    for (float f : {inf, -inf, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max()})
        EXPECT_FALSE(std::isinf(noise().turbulence(x, y, z, f))) << f;
}

TEST_F(NoiseTest, NonFiniteCoordinatesStayInTheTables)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (float v : {inf, -inf, std::numeric_limits<float>::quiet_NaN(), 3e38f, -3e38f}) {
        (void)noise().noise1(v);
        (void)noise().noise2(v, 1);
        (void)noise().noise3(1, v, v);
    }
}

TEST_F(NoiseTest, InitWithZeroDrawsFromTheGeneratorAsSeeded)
{
    const auto permutation = [this] {
        std::vector<int32_t> p;
        for (int i = 0; i < Math::Perlin::kSize; ++i)
            p.push_back(noise().getPermutation(i));
        return p;
    };
    Math::seedRandom(99);
    // init(0) does not reseed; it draws from the generator's current state. A second init(0)
    // therefore continues the sequence and builds a different table, while reseeding with 99 first
    // rebuilds the first one.
    noise().init(0);
    const std::vector<int32_t> first = permutation();
    noise().init(0);
    EXPECT_NE(permutation(), first);
    Math::seedRandom(99);
    noise().init(0);
    EXPECT_EQ(permutation(), first);

    // After destroy, instance() creates a fresh object whose tables read as zero until init is
    // called. TearDown then destroys that object.
    Math::Perlin::destroy();
    EXPECT_EQ(Math::Perlin::instance().getGradient1(5), 0.0f) << "a new instance has empty tables";
}

} // namespace
