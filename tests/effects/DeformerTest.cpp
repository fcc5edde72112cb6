// The deformer effect without a display: the events that `prepare` lays
// along the interval, each event's box and offsets against the model, and
// the grid that `update` builds from the active ones.
#include "GridFixture.h"
#include "effects/DeformerEffect.h"
#include "examples/Parameters.h"
#include "support/Floats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using Core::Ref;
using Example::setFloat;
using Example::setInteger;
using Example::setVector2;
using GridTest::same;
using GridTest::sameGrid;

using TestSupport::kNaN;
using TestSupport::kInf;

class DeformerTest : public GridTest::GridFixture {
protected:
    void SetUp() override
    {
        GridFixture::SetUp();
        effect->setName("bend");
        // Notifications would prepare at every setting; the tests prepare.
        for (const auto& [key, variable] : effect->getVariables())
            variable->setNotify(0);
        Example::setString(*effect, "Texture", "t");
    }

    // The effect's events as the model writes them.
    std::vector<GridModel::Event> modelOfEffect() const
    {
        std::vector<GridModel::Event> events;
        for (const auto& e : effect->getEvents()) {
            GridModel::Event m;
            m.start = e.startTime;
            m.duration = e.duration;
            m.col0 = e.firstCol;
            m.row0 = e.firstRow;
            m.col1 = e.firstCol + e.colSpan;
            m.row1 = e.firstRow + e.rowSpan;
            for (const auto& o : e.offsets)
                m.offsets.push_back({o.x, o.y});
            events.push_back(m);
        }
        return events;
    }

    Ref<EFX::DeformerEffect> effect{new EFX::DeformerEffect};
};

::testing::AssertionResult sameEvent(const EFX::DeformerEffect::Event& got, const GridModel::Event& want)
{
    if (!same(got.startTime, want.start) || !same(got.duration, want.duration))
        return ::testing::AssertionFailure() << "at " << got.startTime << " for " << got.duration << " s, expected "
                                             << want.start << " for " << want.duration << " s";
    if (got.firstCol != want.col0 || got.firstRow != want.row0 || got.firstCol + got.colSpan != want.col1 ||
        got.firstRow + got.rowSpan != want.row1)
        return ::testing::AssertionFailure() << "box " << got.firstCol << "," << got.firstRow << " +" << got.colSpan
                                             << "," << got.rowSpan << " expected " << want.col0 << "," << want.row0
                                             << " to " << want.col1 << "," << want.row1;
    return sameGrid(got.offsets, want.offsets);
}

TEST_F(DeformerTest, EventsLieEvenlyAlongTheInterval)
{
    const struct {
        float start, end, segments;
        int events; // -1: the effect is empty (no grid, no events)
    } cases[] = {
        {1.0f, 3.0f, 16.0f, 32},
        {0.0f, 0.05f, 16.0f, 0}, // 0.8 events: none, the picture is drawn undistorted
        {4.0f, 4.0f, 16.0f, 0},
        {0.0f, 1.0f, 0.5f, 0},
        {0.0f, 0.3f, 10.0f, 3},
        {0.0f, 1.0f, -1.0f, -1},
        {2.0f, 1.0f, 16.0f, -1}, // reversed
        {0.0f, 1.0f, kNaN, -1},
        {0.0f, 1.0f, 1e10f, -1}, // beyond 32 bits: saturates to a negative count
        {0.0f, kInf, 16.0f, -1},
    };
    for (const auto& c : cases) {
        effect->setInterval({c.start, c.end});
        setFloat(*effect, "Segments", c.segments);
        Math::seedRandom(5);
        effect->prepare();
        const auto& events = effect->getEvents();
        const std::string label = std::to_string(c.start) + " .. " + std::to_string(c.end) + " at " +
                                  std::to_string(c.segments);
        if (c.events < 0) {
            EXPECT_TRUE(events.empty()) << label;
            EXPECT_TRUE(effect->getTexCoords().empty()) << label;
            EXPECT_EQ(GridTest::drawsSince(5), 0) << label;
            // Update neither prepares again nor touches a grid: the only
            // draws since the seed are the four that drawsSince made.
            effect->update(c.start);
            EXPECT_EQ(GridTest::drawsSince(5), 4) << label;
            continue;
        }
        ASSERT_EQ(events.size(), static_cast<size_t>(c.events)) << label;
        EXPECT_EQ(effect->getTexCoords().size(), 25u * 33u) << label;
        EXPECT_EQ(GridTest::drawsSince(5), c.events) << label; // one duration spread each
        const float length = c.end - c.start;
        for (int i = 0; i < c.events; ++i)
            EXPECT_EQ(events[i].startTime, c.start + length * (static_cast<float>(i) / static_cast<float>(c.events)))
                << label << " event " << i;
    }
    // 2 s at 16 a second: start + k / 16 exactly.
    effect->setInterval({1.0f, 3.0f});
    setFloat(*effect, "Segments", 16.0f);
    effect->prepare();
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ(effect->getEvents()[k].startTime, 1.0f + static_cast<float>(k) / 16.0f);
}

TEST_F(DeformerTest, EachEventsBoxAndOffsetsEqualTheModel)
{
    const struct {
        float px, py, radius, pressure;
        int32_t op;
        float modelRadius;
    } cases[] = {
        // Every operator in the middle and clamped at the left and bottom
        // borders; 7 and -2 lie outside the list.
        {0.5f, 0.45f, 0.2f, 0.7f, 0, 0.2f},
        {0.5f, 0.45f, 0.2f, 0.7f, 1, 0.2f},
        {0.5f, 0.45f, 0.2f, 0.7f, 2, 0.2f},
        {0.5f, 0.45f, 0.2f, 0.7f, 3, 0.2f},
        {0.5f, 0.45f, 0.2f, 0.7f, 4, 0.2f},
        {0.5f, 0.45f, 0.2f, 0.7f, 5, 0.2f},
        {0.5f, 0.45f, 0.2f, 0.7f, 6, 0.2f},
        {0.5f, 0.45f, 0.2f, 0.7f, 7, 0.2f},
        {0.5f, 0.45f, 0.2f, 0.7f, -2, 0.2f},
        {0.15f, 0.8f, 0.3f, 1.0f, 1, 0.3f},
        {0.15f, 0.8f, 0.3f, 1.0f, 3, 0.3f},
        {0.15f, 0.8f, 0.3f, 1.0f, 5, 0.3f},
        {0.15f, 0.8f, 0.3f, 1.0f, 6, 0.3f},
        {0.9f, 0.1f, 0.5f, -2.0f, 2, 0.5f}, // right and top borders
        // Far outside the square: a box on the border, every offset zero.
        {-0.6f, 0.5f, 0.3f, 1.0f, 2, 0.3f},
        // Radius 0 or below acts as 0.001: only the vertex next to the centre moves.
        {0.5004f, 0.5f, 0.0f, 1.0f, 2, 0.001f},
        {0.5004f, 0.5f, -3.0f, 1.0f, 2, 0.001f},
        {0.5004f, 0.5f, kNaN, 1.0f, 2, 0.001f},
        // Huge, infinite or NaN values: finite boxes inside the grid.
        {0.5f, 0.5f, 1e30f, 1.0f, 1, 1e30f},
        {0.5f, 0.5f, kInf, 1.0f, 1, kInf},
        {0.5f, 0.5f, 0.3f, kInf, 0, 0.3f},
        {0.5f, 0.5f, 0.3f, kNaN, 3, 0.3f},
        {kNaN, 0.5f, 0.3f, 1.0f, 2, 0.3f},
        {kInf, -kInf, 0.3f, 1.0f, 2, 0.3f},
    };
    const int32_t rows = 6, cols = 8;
    setInteger(*effect, "Rows", rows);
    setInteger(*effect, "Cols", cols);
    setFloat(*effect, "Segments", 2.0f);
    setFloat(*effect, "Duration", 0.25f);
    effect->setInterval({0.0f, 1.0f});
    for (const auto& c : cases) {
        setVector2(*effect, "Position", c.px, c.py);
        setFloat(*effect, "Radius", c.radius);
        setFloat(*effect, "Pressure", c.pressure);
        GridTest::storedChoice(*effect, "Operator", c.op);
        effect->prepare();
        ASSERT_EQ(effect->getEvents().size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const float t = 0.5f * static_cast<float>(i);
            EXPECT_TRUE(sameEvent(effect->getEvents()[i], GridModel::deformerEvent(t, 0.25f, c.px, c.py, c.modelRadius,
                                                                                    c.pressure, c.op, rows, cols)))
                << "operator " << c.op << " at " << c.px << ", " << c.py << " radius " << c.radius;
        }
    }
    // The smallest radius moves one vertex only.
    setVector2(*effect, "Position", 0.5004f, 0.5f);
    setFloat(*effect, "Radius", 0.0f);
    setFloat(*effect, "Pressure", 1.0f);
    GridTest::storedChoice(*effect, "Operator", 2);
    effect->prepare();
    int moved = 0;
    for (const auto& o : effect->getEvents()[0].offsets)
        moved += o.x != 0.0f || o.y != 0.0f;
    EXPECT_EQ(moved, 1);
}

TEST_F(DeformerTest, DurationsBelowTheSmallestAreReplaced)
{
    // Interval 2 .. 4 at 1 a second: events at 2 and 3.
    const struct {
        float duration, randomness;
        float want[2];
    } cases[] = {
        {0.0005f, 0.0f, {2.0f - 2.0f, 3.0f - 2.0f}}, // the sample's time minus the interval's length
        {0.001f, 0.0f, {0.001f, 0.001f}},            // kept
        {-1.0f, 0.0f, {0.0f, 1.0f}},
        {kNaN, 0.0f, {kNaN, kNaN}},                  // never active
        {0.5f, kNaN, {kNaN, kNaN}},
    };
    effect->setInterval({2.0f, 4.0f});
    setFloat(*effect, "Segments", 1.0f);
    for (const auto& c : cases) {
        setFloat(*effect, "Duration", c.duration);
        setFloat(*effect, "Randomness", c.randomness);
        effect->prepare();
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(same(effect->getEvents()[i].duration, c.want[i])) << c.duration << " event " << i;
    }
    // Randomness spreads by up to that many seconds either way, one draw an event.
    setFloat(*effect, "Duration", 0.5f);
    setFloat(*effect, "Randomness", 0.25f);
    Math::seedRandom(9);
    effect->prepare();
    GridModel::Lcg lcg{9};
    for (const auto& e : effect->getEvents())
        EXPECT_EQ(e.duration, 0.5f + (2.0f * lcg.next01() - 1.0f) * 0.25f);
}

TEST_F(DeformerTest, TheDefaultDurationFromTimeZeroNeverActs)
{
    effect->setInterval({0.0f, 2.0f});
    setVector2(*effect, "Position", 0.5f, 0.5f);
    GridTest::storedChoice(*effect, "Operator", 1);
    effect->prepare();
    ASSERT_EQ(effect->getEvents().size(), 32u);
    const auto regular = GridModel::regularRows(24, 32);
    for (float time : {0.0f, 0.0625f, 0.5f, 1.0f, 1.5f, 1.9375f, 2.0f}) {
        effect->update(time);
        EXPECT_TRUE(sameGrid(effect->getTexCoords(), regular)) << time;
    }
}

TEST_F(DeformerTest, UpdateAddsTheActiveEventsOffsetsAsAFullScanWould)
{
    // 16 events from 1 to 3 lasting about half a second each: up to five
    // overlap. The centre moves along a path; Randomness spreads the ends.
    const int32_t rows = 10, cols = 12;
    setInteger(*effect, "Rows", rows);
    setInteger(*effect, "Cols", cols);
    effect->setInterval({1.0f, 3.0f});
    setFloat(*effect, "Segments", 8.0f);
    setFloat(*effect, "Duration", 0.5f);
    setFloat(*effect, "Randomness", 0.2f);
    setFloat(*effect, "Radius", 0.3f);
    setVector2(*effect, "Position", 0.2f, 0.5f);
    Example::animate<Core::Vector2Variable>(*effect, "Position", "time * 0.2", 0);
    GridTest::storedChoice(*effect, "Operator", 1);
    Math::seedRandom(3);
    effect->prepare();

    // The events from the model, in order of their start.
    std::vector<GridModel::Event> model;
    GridModel::Lcg lcg{3};
    for (int i = 0; i < 16; ++i) {
        const float t = 1.0f + 2.0f * (static_cast<float>(i) / 16.0f);
        const float duration = 0.5f + (2.0f * lcg.next01() - 1.0f) * 0.2f;
        model.push_back(GridModel::deformerEvent(t, duration, 0.2f + t * 0.2f, 0.5f, 0.3f, 1.0f, 1, rows, cols));
        EXPECT_TRUE(sameEvent(effect->getEvents().at(static_cast<size_t>(i)), model.back())) << "event " << i;
    }

    std::vector<float> times = {0.5f, 1.0f, 1.3f, 2.0f, 2.6f, 3.0f, 3.4f, 9.0f, kNaN, -kInf, kInf};
    for (const auto& e : model) { // each start and each end, and just past
        times.push_back(e.start);
        times.push_back(e.start + e.duration);
        times.push_back(std::nextafter(e.start + e.duration, kInf));
    }
    int overlapping = 0;
    for (float time : times) {
        effect->update(time);
        EXPECT_TRUE(sameGrid(effect->getTexCoords(), GridModel::deformedGrid(rows, cols, model, time))) << time;
        int active = 0;
        for (const auto& e : model)
            active += e.start <= time && time <= e.start + e.duration;
        overlapping = std::max(overlapping, active);
    }
    EXPECT_GE(overlapping, 3);

    // Equal start times (2^24 and above lie two apart) keep their order of
    // creation, which the spreads drawn in turn tell.
    effect->setInterval({16777216.0f, 16777218.0f});
    setFloat(*effect, "Segments", 4.0f);
    setFloat(*effect, "Randomness", 1.0f);
    Math::seedRandom(3);
    effect->prepare();
    lcg = GridModel::Lcg{3};
    ASSERT_EQ(effect->getEvents().size(), 8u);
    EXPECT_EQ(effect->getEvents()[0].startTime, effect->getEvents()[1].startTime);
    for (const auto& e : effect->getEvents())
        EXPECT_EQ(e.duration, 0.5f + (2.0f * lcg.next01() - 1.0f) * 1.0f) << e.startTime;
}

TEST_F(DeformerTest, PrepareReplacesAndUnprepareDrops)
{
    setVector2(*effect, "Position", 0.5f, 0.5f);
    setFloat(*effect, "Duration", 10.0f);
    GridTest::storedChoice(*effect, "Operator", 2);
    effect->setInterval({0.0f, 1.0f});
    Math::seedRandom(11);
    effect->prepare(); // loading prepares twice
    effect->prepare();
    EXPECT_EQ(GridTest::drawsSince(11), 32); // each prepare draws its own spreads
    ASSERT_EQ(effect->getEvents().size(), 16u);
    effect->update(0.5f);
    EXPECT_TRUE(sameGrid(effect->getTexCoords(), GridModel::deformedGrid(24, 32, modelOfEffect(), 0.5f)));

    effect->unprepare();
    EXPECT_TRUE(effect->getEvents().empty());
    EXPECT_TRUE(effect->getTexCoords().empty());
    effect->update(0.5f); // prepares again
    EXPECT_EQ(effect->getEvents().size(), 16u);
    EXPECT_EQ(effect->getTexCoords().size(), 25u * 33u);

    // Without its texture the effect neither prepares nor updates.
    Example::setString(*effect, "Texture", "none");
    effect->unprepare();
    effect->prepare();
    effect->unprepare();
    effect->update(0.5f);
    EXPECT_TRUE(effect->getEvents().empty());
}

TEST_F(DeformerTest, GridSizesAndLimits)
{
    const struct {
        int32_t rows, cols;
        float radius, segments;
        size_t entries;
        const char* error; // what the message counts, or null
    } cases[] = {
        {0, 4, 1.0f, 16.0f, 5, nullptr},
        {-1, 4, 1.0f, 16.0f, 0, nullptr},
        {4, -2, 1.0f, 16.0f, 0, nullptr},
        {-3, -3, 1.0f, 16.0f, 0, nullptr},
        {std::numeric_limits<int32_t>::min(), 7, 1.0f, 16.0f, 0, nullptr},
        {1023, 1023, 0.001f, 1.0f, 1u << 20, nullptr},
        {1024, 1023, 1.0f, 16.0f, 0, "grid vertices"},
        {0, 1048576, 1.0f, 16.0f, 0, "grid vertices"},
        {4, 4, 1.0f, 2e6f, 0, "deformer events"},
        {511, 1023, 1.0f, 3.0f, 0, "stored offsets"}, // 2^19 offsets an event
    };
    effect->setInterval({0.0f, 1.0f});
    setVector2(*effect, "Position", 0.5f, 0.5f);
    GridTest::storedChoice(*effect, "Operator", 1);
    for (const auto& c : cases) {
        setInteger(*effect, "Rows", c.rows);
        setInteger(*effect, "Cols", c.cols);
        setFloat(*effect, "Radius", c.radius);
        setFloat(*effect, "Segments", c.segments);
        const std::string label = std::to_string(c.rows) + " x " + std::to_string(c.cols);
        if (c.error) {
            try {
                effect->prepare();
                ADD_FAILURE() << label << " was accepted";
            } catch (const std::runtime_error& e) {
                const std::string text = e.what();
                EXPECT_EQ(text.find("EFX::DeformerEffect \"bend\": "), 0u) << text;
                EXPECT_NE(text.find(std::string(c.error) + ", more than the limit of 1048576"), std::string::npos)
                    << text;
            }
            continue;
        }
        Math::seedRandom(2);
        effect->prepare();
        EXPECT_EQ(effect->getTexCoords().size(), c.entries) << label;
        // The events are built whatever the grid, with their draws; without
        // a grid their boxes are empty.
        ASSERT_EQ(effect->getEvents().size(), static_cast<size_t>(c.segments)) << label;
        EXPECT_EQ(GridTest::drawsSince(2), static_cast<int>(c.segments)) << label;
        if (c.entries == 0) {
            for (const auto& e : effect->getEvents())
                EXPECT_TRUE(e.offsets.empty()) << label;
        }
        // A grid that is empty still counts as prepared: update does not
        // prepare again (no draws) and touches nothing outside it.
        Math::seedRandom(2);
        effect->update(0.0f);
        EXPECT_EQ(GridTest::drawsSince(2), 0) << label;
    }
}

TEST_F(DeformerTest, AnotherKindCountsAsMissing)
{
    for (const char* key : {"Rows", "Cols", "Segments", "Randomness", "Radius", "Pressure", "Duration", "Position",
                            "Operator", "Color"})
        GridTest::otherKind(*effect, key);
    effect->setInterval({0.0f, 1.0f});
    effect->prepare();
    ASSERT_EQ(effect->getEvents().size(), 16u);
    EXPECT_EQ(effect->getTexCoords().size(), 25u * 33u);
    // Defaults: Position (0.5, 0.5), Radius 1, Pressure 1, Duration -1, "nothing".
    for (size_t i = 0; i < 16; ++i) {
        const float t = static_cast<float>(i) / 16.0f;
        EXPECT_TRUE(sameEvent(effect->getEvents()[i],
                              GridModel::deformerEvent(t, t - 1.0f, 0.5f, 0.5f, 1.0f, 1.0f, 0, 24, 32)));
    }
}

} // namespace
