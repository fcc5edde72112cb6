// The tunnel's geometry without a GL context: the grid that prepare builds
// and the shape that update computes, against a single-precision model.
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/IntegerVariable.h"
#include "core/StringVariable.h"
#include "effects/EffectCreators.h"
#include "effects/TunnelEffect.h"
#include "examples/Parameters.h"
#include "math/MathCreators.h"
#include "math/Vector3.h"
#include "render/InternalTexture.h"
#include "render/TextureLibrary.h"
#include "support/Timing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Example::setFloat;
using Example::setInteger;
using Example::setString;

// Each test gets a fresh effect named "tube" whose Texture names a texture "wall" held in the
// library, so the grid builds as soon as a size variable is set.
class TunnelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The creators are registered before any variable is set on the effect.
        Core::registerCoreCreators();
        Math::registerCreators();
        EFX::registerCreators();
        // The texture goes into the library before Texture is set, so the rebuild that the notify
        // runs can find it by name; WithoutItsTextureNothingIsBuilt shows that an unknown name
        // builds nothing.
        Core::Ref<Rend::InternalTexture> wall(new Rend::InternalTexture);
        wall->setName("wall");
        Rend::TextureLibrary::instance().add(wall);
        tunnel->setName("tube");
        setString(*tunnel, "Texture", "wall");
    }
    void TearDown() override
    {
        // The effect is released first, so it is gone before the library and registry singletons
        // it was built against are destroyed.
        tunnel.reset();
        Rend::TextureLibrary::destroy();
        Core::CreatorRegistry::destroy();
    }

    // Sets an integer without the notify that would rebuild the grid, as an
    // expression whose value changes does.
    void replaceInteger(const std::string& key, int32_t value)
    {
        // Adding a variable under a key the effect already holds takes the old one's place; the
        // grid keeps its old size until the next prepare.
        Core::Ref<Core::IntegerVariable> v(new Core::IntegerVariable);
        v->setName(key);
        v->setValue(value);
        tunnel->add(v);
    }

    // The effect is built with the fixture, before SetUp, so SetUp can name it and set its
    // Texture.
    Core::Ref<EFX::TunnelEffect> tunnel{new EFX::TunnelEffect};
};

// The requested grid size and the array sizes expected from it.
struct SizeCase {
    int32_t rows, cols;
    size_t vertices, indices;
};

TEST_F(TunnelTest, GridSizesAfterOneAndAfterTwoPrepares)
{
    // With both counts positive there are rows x cols vertices and 4 x (rows - 1) x cols indices,
    // four per quad: 64 x 64 gives 4096 and 4 x 63 x 64 = 16128, and 2 x 1 gives 2 and 4; any
    // count of zero or below builds nothing, even when the product is positive. 1024 x 1024 =
    // 1048576 vertices is the largest grid accepted.
    const SizeCase cases[] = {
        {64, 64, 4096, 16128}, // the defaults
        {0, 64, 0, 0},         // no rings
        {64, 0, 0, 0},         // no columns
        {-3, 64, 0, 0},
        {64, -1, 0, 0},
        {-2, -2, 0, 0},        // a positive product
        {1, 64, 64, 0},        // one ring: vertices, no quads
        {2, 1, 2, 4},          // one column: each quad closes on itself
        {1024, 1024, 1 << 20, 4 * 1023 * 1024}, // at the limit
    };
    for (const SizeCase& c : cases) {
        // Each set notifies and rebuilds, so Rows first builds an in-between grid of the new rows
        // by the previous case's columns; that grid must also stay within the limit, which bounds
        // how these cases may be ordered.
        setInteger(*tunnel, "Rows", c.rows);
        setInteger(*tunnel, "Cols", c.cols);
        // The first pass checks the grid built by the notify; the second prepares again without an
        // unprepare, and the sizes must not grow, so prepare replaces the arrays rather than
        // appending.
        for (int prepares = 1; prepares <= 2; ++prepares) {
            if (prepares == 2)
                tunnel->prepare(); // loading prepares again, with no unprepare between
            EXPECT_EQ(tunnel->getVertices().size(), c.vertices) << c.rows << " x " << c.cols << ", " << prepares;
            EXPECT_EQ(tunnel->getIndices().size(), c.indices) << c.rows << " x " << c.cols << ", " << prepares;
        }
        // No expectation follows: update runs over every grid size above, the empty ones included.
        tunnel->update(1.0f); // whatever was built
    }
    // Unprepare empties both arrays.
    tunnel->unprepare();
    EXPECT_TRUE(tunnel->getVertices().empty());
    EXPECT_TRUE(tunnel->getIndices().empty());
}

TEST_F(TunnelTest, TooManyVerticesEndPrepareNamingClassNodeVariablesAndCount)
{
    // 1025 x 1024 = 1049600 is just over the 1048576 limit; 2^30 x 2^30 = 2^60 =
    // 1152921504606846976 overflows 32 bits, so the message must show the product computed without
    // wrapping.
    const struct {
        int32_t rows, cols;
        const char* count;
    } cases[] = {{1025, 1024, "1049600"}, {1 << 30, 1 << 30, "1152921504606846976"}};
    for (const auto& c : cases) {
        // Rows goes to 0 first, so setting Cols builds an empty grid outside the try, and the only
        // throw comes from setting Rows inside it.
        setInteger(*tunnel, "Rows", 0);
        setInteger(*tunnel, "Cols", c.cols);
        try {
            setInteger(*tunnel, "Rows", c.rows); // notify: prepared at once
            FAIL() << "no error for " << c.count;
        } catch (const std::runtime_error& e) {
            const std::string text = e.what();
            // The message must name the class, the node's name in quotes, the variables, the
            // requested count and the limit of 1024 x 1024.
            for (const char* part : {"EFX::TunnelEffect", "\"tube\"", "Rows x Cols", c.count, "1048576"})
                EXPECT_NE(text.find(part), std::string::npos) << text;
        }
        // A failed prepare leaves no vertices, and update then runs on the empty array.
        EXPECT_TRUE(tunnel->getVertices().empty());
        tunnel->update(1.0f);
    }
}

TEST_F(TunnelTest, WithoutItsTextureNothingIsBuilt)
{
    // The default 64 x 64 size would build 4096 vertices; with the texture's name unknown the
    // rebuild leaves both arrays empty.
    setString(*tunnel, "Texture", "no such texture");
    EXPECT_TRUE(tunnel->getVertices().empty());
    EXPECT_TRUE(tunnel->getIndices().empty());
}

TEST_F(TunnelTest, RestShapeRingsAlongZWithFadingOpacity)
{
    setInteger(*tunnel, "Rows", 4);
    setInteger(*tunnel, "Cols", 4);
    // No update runs: these are the vertices as prepare leaves them, four rings of four at radius
    // 10, spaced Length / Rows = 100 / 4 = 25 along z.
    setFloat(*tunnel, "Length", 100.0f);
    const auto& v = tunnel->getVertices();
    ASSERT_EQ(v.size(), 16u);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const EFX::TunnelVertex& x = v[j * 4 + i];
            const float corner[4][2] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
            EXPECT_NEAR(x.position[0], corner[i][0], 1e-5f);
            EXPECT_NEAR(x.position[1], corner[i][1], 1e-5f);
            // z is Length x j / rows, so ring j sits at 25 j.
            EXPECT_EQ(x.position[2], 25.0f * j);
            EXPECT_EQ(x.normal[0], 0.0f);
            EXPECT_EQ(x.normal[1], 1.0f);
            EXPECT_EQ(x.normal[2], 0.0f);
            // s is i / cols and t is 0.5 + j / rows; alpha falls as 1 - j / rows, from 1 at ring 0
            // to 0.25 at ring 3.
            EXPECT_EQ(x.texCoord[0], 0.25f * i);
            EXPECT_EQ(x.texCoord[1], 0.5f + 0.25f * j);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(x.color[k], 1.0f);
            EXPECT_EQ(x.color[3], 1.0f - 0.25f * j);
        }

    // With 64 rings the last one is at 100 x 63 / 64 = 98.4375, and its t is 0.5 + 63 / 64.
    setInteger(*tunnel, "Rows", 64);
    setInteger(*tunnel, "Cols", 64);
    EXPECT_EQ(tunnel->getVertices().back().position[2], 98.4375f);
    EXPECT_EQ(tunnel->getVertices().back().texCoord[1], 1.5f - 1.0f / 64.0f);
}

TEST_F(TunnelTest, QuadsJoinEachRingToTheNextAndCloseOnColumnZero)
{
    // Quad (i, j) takes j x cols + i, (j + 1) x cols + i, then the same two in column (i + 1) mod
    // cols; the last column wraps to column 0, giving 3, 7, 4, 0 for ring 0. Three rings make two
    // bands of four quads: 32 indices.
    setInteger(*tunnel, "Rows", 3);
    setInteger(*tunnel, "Cols", 4);
    const std::vector<uint32_t> expected = {
        0, 4, 5, 1, 1, 5, 6, 2, 2, 6, 7, 3, 3, 7, 4, 0,       // ring 0 to ring 1
        4, 8, 9, 5, 5, 9, 10, 6, 6, 10, 11, 7, 7, 11, 8, 4,   // ring 1 to ring 2
    };
    EXPECT_EQ(tunnel->getIndices(), expected);
}

// --- The shape at a time, against a model --------------------------------

struct Waves {
    // The fields mirror the effect's variables by the names setWaves uses; Waves{} must hold the
    // effect's defaults, since VariablesOfAnotherKindCountAsMissing compares an effect with
    // untouched waves against Waves{}.
    float speed = 1.0f;
    // Params 1 to 4 are phases scaled by speed; params 5 and 6 shift the texture coordinates
    // unscaled.
    float param[6] = {0.1f, 0.4f, 0.5f, 0.6f, 0.0f, 0.0f};
    float fx = 4.0f, fy = 27.0f;
    float la = 0.5f, ls = 60.0f;
    float ca = 0.5f, cf = 11.0f, cs = 35.0f;
};

// One vertex as the model computes it: x and y, the normal, and s and t; z is not modelled.
struct Shape {
    float x, y, nx, ny, nz, s, t;
};

// Vertex (i, j) of a tube of rows x cols at time t, in single precision.
Shape modelVertex(const Waves& w, float t, int i, int j, int rows, int cols)
{
    // 2 pi rounded to float, as are the other constants, so the arithmetic stays in single
    // precision.
    const float twoPi = 6.2831854820251465f;
    const float u = static_cast<float>(i) / static_cast<float>(cols);
    const float v = static_cast<float>(j) / static_cast<float>(rows);
    // The global turn, 2 pi cos^2(t / 8).
    const float turn = std::cos(0.125f * t);
    float theta = twoPi * (turn * turn);
    // The twist per ring, 12.566370964050293 / rows, twice twoPi, is summed j times rather than
    // multiplied by j: the two round differently, and the comparison is bitwise.
    for (int k = 0; k < j; ++k)
        theta += 12.566370964050293f / static_cast<float>(rows);
    // Speed scales the four phases, so speed 0 removes them all.
    const float phi[4] = {w.param[0] * w.speed, w.param[1] * w.speed, w.param[2] * w.speed, w.param[3] * w.speed};
    const float bigA = twoPi * (u + phi[2]);
    const float a = std::sin(bigA);
    const float b = v + phi[3];
    // h is zero when sin(2 pi (u + phi2)) and v + phi3 both vanish, as at vertex (0, 0) with both
    // phases 0; q then divides by zero and the normal is not finite.
    const float h = std::hypot(a, b);
    const float bigW = h * w.cf + t * w.cs;
    const float angle = theta + bigA;
    const float q = w.ca * w.cf / h;
    const float x1 = phi[0] + std::sin(twoPi * (u * w.fx)) + w.ls * t;
    const float y1 = v * w.fy + w.ls * t + phi[1];
    // The radius is 10 less twice the sum of the two linear waves and the circular wave; with both
    // amplitudes 0 it is exactly 10.
    const float r = 10.0f - 2.0f * (w.la * (std::sin(x1) + std::sin(y1)) + w.ca * std::sin(bigW));
    // The gradient of the wave sum in u and v; the normal below is built from it scaled by -0.2
    // and then turned by the same angle as the position.
    const float gx = w.la * w.fx * std::cos(x1) + q * std::cos(bigW) * a;
    const float gy = w.la * w.fy * std::cos(y1) + q * std::cos(bigW) * b;
    Math::Vector3 n{-0.2f * gx, -0.2f * gy, 1.0f};
    n.normalize();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The texture shifts are added without the speed factor, and t starts at 0.5.
    return {r * c, r * s, n.x * c + n.y * s, n.y * c - n.x * s, n.z, u + w.param[4], v + 0.5f + w.param[5]};
}

// Each set may notify the effect, as setInteger does; the phase variables are named Param 1 to
// Param 6.
void setWaves(EFX::TunnelEffect& tunnel, const Waves& w)
{
    setFloat(tunnel, "Speed", w.speed);
    for (int k = 0; k < 6; ++k)
        setFloat(tunnel, "Param " + std::to_string(k + 1), w.param[k]);
    setFloat(tunnel, "Frequency X", w.fx);
    setFloat(tunnel, "Frequency Y", w.fy);
    setFloat(tunnel, "Linear Amplitude", w.la);
    setFloat(tunnel, "Linear Speed", w.ls);
    setFloat(tunnel, "Circular Amplitude", w.ca);
    setFloat(tunnel, "Circular Frequency", w.cf);
    setFloat(tunnel, "Circular Speed", w.cs);
}

// Comparing bit patterns lets a NaN match the same NaN and tells -0 from +0, which EXPECT_EQ on
// the floats would not.
uint32_t bits(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// Compares the vertices at `index` = j x cols + i that exist with the model;
// returns how many it compared.
size_t expectModelShape(const EFX::TunnelEffect& tunnel, const Waves& w, float t, int rows, int cols,
    const std::string& label)
{
    // Only vertices inside the built array are compared, so rows and cols may differ from the grid
    // the effect holds.
    const auto& vertices = tunnel.getVertices();
    size_t compared = 0;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const size_t index = static_cast<size_t>(j) * cols + i;
            if (index >= vertices.size())
                continue;
            const EFX::TunnelVertex& got = vertices[index];
            const Shape want = modelVertex(w, t, i, j, rows, cols);
            const float pairs[7][2] = {{got.position[0], want.x}, {got.position[1], want.y}, {got.normal[0], want.nx},
                {got.normal[1], want.ny}, {got.normal[2], want.nz}, {got.texCoord[0], want.s},
                {got.texCoord[1], want.t}};
            for (const auto& p : pairs)
                EXPECT_EQ(bits(p[0]), bits(p[1])) << label << " vertex (" << i << ", " << j << "): " << p[0] << " vs "
                                                  << p[1];
            ++compared;
            // HasFailure covers the whole test, so after any failure, even one from before this
            // call, the walk stops after one more vertex rather than flooding the output.
            if (::testing::Test::HasFailure())
                return compared;
        }
    return compared;
}

TEST_F(TunnelTest, UpdateMatchesTheModelBitForBit)
{
    Waves custom;
    custom.speed = 2.5f;
    custom.param[4] = 0.3f;
    custom.param[5] = -0.2f;
    custom.fx = 1.0f;
    custom.fy = 3.0f;
    custom.cs = -7.0f;
    custom.ca = 0.3f;
    custom.la = 0.7f;
    // With params 3 and 4 at 0, vertex (0, 0) has a = sin 0 = 0 and b = 0.
    Waves singular; // a = 0 and b = 0 at vertex (0, 0): H = 0
    singular.param[2] = 0.0f;
    singular.param[3] = 0.0f;
    const struct {
        const char* label;
        Waves waves;
        float time;
        int rows, cols;
    } cases[] = {
        {"defaults at 0", Waves{}, 0.0f, 64, 64},
        {"defaults at 1.7", Waves{}, 1.7f, 64, 64},
        {"defaults at 4 pi", Waves{}, 12.566370964050293f, 64, 64},
        {"custom", custom, 2.0f, 5, 7},
        {"H = 0", singular, 0.5f, 3, 4},
    };
    for (const auto& c : cases) {
        setInteger(*tunnel, "Rows", c.rows);
        setInteger(*tunnel, "Cols", c.cols);
        setWaves(*tunnel, c.waves);
        tunnel->update(c.time);
        // Every vertex must be compared, so the grid matches rows x cols in each case.
        EXPECT_EQ(expectModelShape(*tunnel, c.waves, c.time, c.rows, c.cols, c.label),
            static_cast<size_t>(c.rows * c.cols));
    }
    // The normal where the division by H = 0 happens is not finite.
    EXPECT_FALSE(std::isfinite(tunnel->getVertices()[0].normal[0]));
}

TEST_F(TunnelTest, GlobalTurnRunsOnTheDemoTime)
{
    // Without waves the first vertex lies at radius 10, turned by
    // rho = 2 pi cos^2(t / 8): a full turn at 0, half a turn at 2 pi, none at 4 pi.
    Waves still;
    // With both amplitudes 0 the radius is 10, and with param 3 at 0 vertex (0, 0) is turned only
    // by the global turn.
    still.la = 0.0f;
    still.ca = 0.0f;
    still.param[2] = 0.0f;
    setWaves(*tunnel, still);
    const struct {
        float time, x;
    } turns[] = {{0.0f, 10.0f}, {6.2831855f, -10.0f}, {12.566371f, 10.0f}};
    for (const auto& turn : turns) {
        tunnel->update(turn.time);
        EXPECT_NEAR(tunnel->getVertices()[0].position[0], turn.x, 1e-4f) << turn.time;
        EXPECT_NEAR(tunnel->getVertices()[0].position[1], 0.0f, 1e-4f) << turn.time;
    }

    // An effect whose interval starts at 30 s has the shape for t = 30.
    setWaves(*tunnel, Waves{});
    // updateAll passes the absolute demo time, not the time since the interval's start, so the
    // shape is the model's at t = 30.
    tunnel->setInterval({30.0f, 40.0f});
    tunnel->updateAll(30.0f);
    EXPECT_EQ(expectModelShape(*tunnel, Waves{}, 30.0f, 64, 64, "from 30 s"), 4096u);
}

TEST_F(TunnelTest, SpeedZeroRemovesThePhasesButNotTheTextureShifts)
{
    Waves scaled;
    scaled.speed = 0.0f;
    scaled.param[4] = 0.25f;
    scaled.param[5] = 0.75f;
    setWaves(*tunnel, scaled);
    tunnel->update(3.0f);
    // A copy, because the next update rewrites the array that getVertices refers to.
    const std::vector<EFX::TunnelVertex> withPhases = tunnel->getVertices();

    Waves none = scaled;
    none.speed = 1.0f;
    for (int k = 0; k < 4; ++k)
        none.param[k] = 0.0f;
    setWaves(*tunnel, none);
    tunnel->update(3.0f);
    const auto& without = tunnel->getVertices();
    ASSERT_EQ(withPhases.size(), without.size());
    for (size_t k = 0; k < without.size(); ++k) {
        // The whole vertex is compared, so the speed-0 run and the zero-phase run must agree in
        // every field.
        ASSERT_EQ(std::memcmp(&withPhases[k], &without[k], sizeof(EFX::TunnelVertex)), 0) << k;
    }
    // Vertex 1 is (1, 0): s = 1 / 64 plus the unscaled 0.25 shift.
    EXPECT_EQ(without[1].texCoord[0], 1.0f / 64.0f + 0.25f);
    // Vertex 0 has v = 0, so t = 0.5 plus the 0.75 shift.
    EXPECT_EQ(without[0].texCoord[1], 0.5f + 0.75f);
}

TEST_F(TunnelTest, UpdateWritesOnlyVerticesThatExistWhenRowsAndColsChange)
{
    setInteger(*tunnel, "Rows", 4);
    setInteger(*tunnel, "Cols", 4);
    ASSERT_EQ(tunnel->getVertices().size(), 16u);
    const struct {
        int32_t rows, cols;
        size_t compared;
    } cases[] = {
        {1000, 100, 16},       // only ring 0 of the wider grid fits
        {3, 2, 6},             // a smaller grid
        {2, 9, 16},            // ring 1 partly
        {0, 4, 0},             // nothing
        {4, -4, 0},
        {1 << 30, 1 << 30, 16}, // no stall: the walk stops at the array's end
    };
    for (const auto& c : cases) {
        // Replacing the variables leaves the 4 x 4 grid in place, so update sees sizes that do not
        // match its arrays.
        replaceInteger("Rows", c.rows);
        replaceInteger("Cols", c.cols);
        ASSERT_EQ(tunnel->getVertices().size(), 16u); // no rebuild
        // Update must stop at the array's end rather than walk rows x cols, which is 2^60 in the
        // last case.
        EXPECT_LT(TestSupport::cpuSecondsOf([&] { tunnel->update(2.0f); }), 0.1);
        // expectModelShape itself walks every (i, j) pair, skipping those past the end, so the
        // 2^30 case is left out of it; with zero or negative sizes nothing would be compared.
        if (c.rows > 0 && c.cols > 0 && c.rows < 100000) {
            EXPECT_EQ(expectModelShape(*tunnel, Waves{}, 2.0f, c.rows, c.cols, std::to_string(c.rows)), c.compared);
        }
    }
}

TEST_F(TunnelTest, VariablesOfAnotherKindCountAsMissing)
{
    // Added without a notify; the prepare below reads them as missing and the defaults apply: draw
    // mode 1, 64 x 64, and the last ring at 98.4375.
    for (const char* key : {"Rows", "Cols", "Length", "Speed", "DrawMode"}) {
        Core::Ref<Core::StringVariable> wrong(new Core::StringVariable);
        wrong->setName(key);
        wrong->setValue("12");
        tunnel->add(wrong);
    }
    tunnel->prepare();
    EXPECT_EQ(tunnel->getDrawMode(), 1);
    ASSERT_EQ(tunnel->getVertices().size(), 4096u);
    EXPECT_EQ(tunnel->getVertices().back().position[2], 98.4375f);
    tunnel->update(1.0f);
    EXPECT_EQ(expectModelShape(*tunnel, Waves{}, 1.0f, 64, 64, "defaults"), 4096u);
}

} // namespace
