// The distort effect without a display: when it re-jitters, what it draws
// from the generator, its layout against the model and its grid sizes.
#include "GridFixture.h"
#include "effects/DistortEffect.h"
#include "examples/Parameters.h"
#include "support/Floats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using Core::Ref;
using Example::setFloat;
using Example::setInteger;
using GridTest::sameGrid;

using TestSupport::kNaN;

class DistortTest : public GridTest::GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        effect->setName("shimmer");
        Example::setString(*effect, "Texture", "t");
    }

    Ref<EFX::DistortEffect> effect{new EFX::DistortEffect};
};

TEST_F(DistortTest, ReJittersWhenMoreThanAPeriodHasPassedEitherWay)
{
    const struct {
        float frequency;
        std::vector<float> times;
        std::vector<bool> jitters; // one per update
    } cases[] = {
        {4.0f, {0.25f}, {false}},                        // exactly one period after time 0
        {4.0f, {0.1f, std::nextafter(0.25f, 1.0f)}, {false, true}},
        {4.0f, {1.0f, 1.25f, 0.75f, std::nextafter(1.25f, 2.0f)}, {true, false, false, true}},
        {4.0f, {1.0f, 0.75f, 0.5f}, {true, false, true}}, // backwards by more than a period
        {0.0f, {9999.0f, 10000.0f}, {false, true}},       // a period of 9999 s
        {-4.0f, {0.0f, 0.0f, 0.1f}, {true, true, true}},  // a negative period: every update
        {kNaN, {5.0f, -5.0f}, {false, false}},
    };
    const int vertices = 33 * 25;
    for (const auto& c : cases) {
        // lastJitterTime survives prepare: each case starts from time 0 on an effect of its own.
        Ref<EFX::DistortEffect> fresh(new EFX::DistortEffect);
        Example::setString(*fresh, "Texture", "t");
        setFloat(*fresh, "Frequency", c.frequency);
        float last = 0.0f;
        for (size_t i = 0; i < c.times.size(); ++i) {
            Math::seedRandom(21);
            fresh->update(c.times[i]);
            if (c.jitters[i])
                last = c.times[i];
            EXPECT_EQ(GridTest::drawsSince(21), c.jitters[i] ? 1 + 2 * vertices : 0)
                << "frequency " << c.frequency << " update " << i << " at " << c.times[i];
            EXPECT_EQ(fresh->getLastJitterTime(), last);
        }
    }
}

TEST_F(DistortTest, LayoutForSeedOneEqualsTheModel)
{
    setInteger(*effect, "Rows", 4);
    setInteger(*effect, "Cols", 3);
    setFloat(*effect, "Distort", 0.05f);
    EXPECT_TRUE(sameGrid(effect->getPositions(), GridModel::regularRows(4, 3)));
    EXPECT_TRUE(sameGrid(effect->getTexCoords(), GridModel::regularRows(4, 3)));
    Math::seedRandom(1);
    effect->update(1.0f);
    GridModel::Lcg lcg{1};
    EXPECT_TRUE(sameGrid(effect->getTexCoords(), GridModel::jittered(4, 3, 0.05f, lcg)));
    EXPECT_TRUE(sameGrid(effect->getPositions(), GridModel::regularRows(4, 3)));
    // A second re-jitter starts again from the regular grid.
    effect->update(2.0f);
    EXPECT_TRUE(sameGrid(effect->getTexCoords(), GridModel::jittered(4, 3, 0.05f, lcg)));

    // A prepare (a new Distort) restores the regular grid and keeps the time.
    setFloat(*effect, "Distort", 0.1f);
    EXPECT_TRUE(sameGrid(effect->getTexCoords(), GridModel::regularRows(4, 3)));
    EXPECT_EQ(effect->getLastJitterTime(), 2.0f);
}

TEST_F(DistortTest, DistortZeroStaysRegularYetDraws)
{
    setInteger(*effect, "Rows", 3);
    setInteger(*effect, "Cols", 2);
    Math::seedRandom(4);
    effect->update(3.0f);
    EXPECT_EQ(GridTest::drawsSince(4), 1 + 2 * 12);
    EXPECT_EQ(effect->getLastJitterTime(), 3.0f);
    EXPECT_TRUE(sameGrid(effect->getTexCoords(), GridModel::regularRows(3, 2)));

    // NaN or infinite amplitudes give coordinates that are not numbers, and
    // no harm.
    float time = 9.0f;
    for (float distort : {kNaN, std::numeric_limits<float>::infinity()}) {
        setFloat(*effect, "Distort", distort);
        effect->update(time += 1.0f);
        EXPECT_TRUE(std::isnan(effect->getTexCoords()[5].x)) << distort;
    }
}

TEST_F(DistortTest, GridSizes)
{
    const struct {
        int32_t rows, cols;
        size_t vertices;
        bool fails;
    } cases[] = {
        {32, 24, 825, false},
        {0, 24, 25, false},   // one band of no height: no quad
        {-1, 24, 0, false},   // no vertex at all
        {24, -1, 0, false},
        {-2, 5, 0, false},    // a negative count: nothing
        {5, -2, 0, false},
        {-3, -3, 4, false},   // both negative: four vertices, no quad
        {1023, 1023, 1u << 20, false},
        {1024, 1023, 0, true},
        {0, 1048576, 0, true}, // no cell, yet too many vertices
        {40000, 30000, 0, true},
    };
    for (const auto& c : cases) {
        auto& rows = Example::variable<Core::IntegerVariable>(*effect, "Rows");
        auto& cols = Example::variable<Core::IntegerVariable>(*effect, "Cols");
        rows.setNotify(0);
        cols.setNotify(0);
        rows.setValue(c.rows);
        cols.setValue(c.cols);
        const std::string label = std::to_string(c.rows) + " x " + std::to_string(c.cols);
        if (c.fails) {
            try {
                effect->prepare();
                ADD_FAILURE() << label << " was accepted";
            } catch (const std::runtime_error& e) {
                const int64_t vertices = (int64_t(c.rows) + 1) * (int64_t(c.cols) + 1);
                EXPECT_EQ(std::string(e.what()), "EFX::DistortEffect \"shimmer\": Rows x Cols " +
                                                     std::to_string(c.rows) + " x " + std::to_string(c.cols) +
                                                     " gives " + std::to_string(vertices) +
                                                     " grid vertices, more than the limit of 1048576");
            }
            continue;
        }
        effect->prepare();
        EXPECT_EQ(effect->getPositions().size(), c.vertices) << label;
        EXPECT_EQ(effect->getTexCoords().size(), c.vertices) << label;
        // An empty grid makes no draws; otherwise one amplitude and two
        // draws a vertex of rows 0..Rows, columns 0..Cols.
        const int loops = c.rows >= 0 && c.cols >= 0 ? (c.rows + 1) * (c.cols + 1) : 0;
        Math::seedRandom(8);
        effect->update(effect->getLastJitterTime() + 1.0f);
        EXPECT_EQ(GridTest::drawsSince(8), c.vertices == 0 ? 0 : 1 + 2 * loops) << label;
    }
}

TEST_F(DistortTest, WithoutTextureOrWithAnotherKindOfVariable)
{
    Example::setString(*effect, "Texture", "none");
    Math::seedRandom(6);
    effect->update(5.0f);
    EXPECT_EQ(GridTest::drawsSince(6), 0);
    EXPECT_EQ(effect->getLastJitterTime(), 0.0f);

    Example::setString(*effect, "Texture", "t");
    for (const char* key : {"Rows", "Cols", "Distort", "Frequency"})
        GridTest::otherKind(*effect, key);
    effect->prepare();
    EXPECT_EQ(effect->getPositions().size(), 825u);
    Math::seedRandom(6);
    effect->update(0.1f); // Frequency 10: exactly one period
    EXPECT_EQ(GridTest::drawsSince(6), 0);
    effect->update(0.2f);
    EXPECT_TRUE(sameGrid(effect->getTexCoords(), GridModel::regularRows(32, 24))); // Distort 0
}

} // namespace
