/*
 * Checks two parts of the timeline: whether an interval contains a time, and the pre-order walks
 * updateAll and renderAll, whose visits probe nodes log into a shared probeLog that each walk test
 * clears first. An interval holds both of its ends and holds nothing when its start is after its
 * end or any value is NaN. A walk always visits its starting node, then descends only into
 * children whose interval contains the same absolute time; an inactive node's subtree is skipped
 * even where its children would be active. Children of another node class are skipped with their
 * subtrees.
 */
#include "support/Probe.h"
#include "support/Floats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using TestSupport::probe;
using TestSupport::probeLog;

namespace {

using TestSupport::kNaN;

struct IntervalCase {
    float start;
    float end;
    float time;
    bool inside;
};

TEST(IntervalTest, BothEndsBelongAndNaNNeverDoes)
{
    // Both ends belong, start after end is empty, -0 counts as 0, and any NaN makes contains
    // false, because every comparison with NaN is false.
    const IntervalCase cases[] = {
        {10.0f, 20.0f, 10.0f, true},
        {10.0f, 20.0f, 20.0f, true},
        {10.0f, 20.0f, 15.0f, true},
        {10.0f, 20.0f, 9.99f, false},
        {10.0f, 20.0f, 20.01f, false},
        {5.0f, 5.0f, 5.0f, true},       // a single instant
        {5.0f, 5.0f, 5.0001f, false},
        {20.0f, 10.0f, 15.0f, false},   // start after end contains nothing
        {20.0f, 10.0f, 20.0f, false},
        {20.0f, 10.0f, 10.0f, false},
        {0.0f, 0.0f, 0.0f, true},       // never read: only time 0
        {0.0f, 0.0f, -0.0f, true},
        {0.0f, 0.0f, 0.001f, false},
        {0.0f, 20.0f, kNaN, false},
        {kNaN, 20.0f, 5.0f, false},
        {0.0f, kNaN, 5.0f, false},
        {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 1e30f, true},
    };
    for (const IntervalCase& c : cases) {
        const EFX::Interval interval{c.start, c.end};
        EXPECT_EQ(interval.contains(c.time), c.inside) << c.start << " .. " << c.end << " at " << c.time;
    }
}

class WalkTest : public ::testing::Test {
protected:
    // probeLog is shared by every probe, so it is emptied before each test.
    void SetUp() override { probeLog().clear(); }

    // root (outside every time) with P, Q, S; P holds P1 and P2; Q (hidden
    // at 5) holds Q1, active at 5.
    Core::Ref<TestSupport::Probe> tree()
    {
        // The root's interval holds neither 5 nor 8, yet each walk still visits it as the starting
        // node.
        auto root = probe("root", 100.0f, 200.0f);
        auto p = probe("P", 0.0f, 10.0f);
        p->addChild(probe("P1", 0.0f, 10.0f));
        p->addChild(probe("P2", 4.0f, 6.0f));
        auto q = probe("Q", 6.0f, 10.0f);
        q->addChild(probe("Q1", 0.0f, 10.0f));
        root->addChild(p);
        root->addChild(q);
        root->addChild(probe("S", 5.0f, 5.0f));
        return root;
    }
};

// At 5: P and P1 are active and P2 (4 to 6) is too; Q (6 to 10) is not, so Q1 is skipped though
// active; S, a single instant at 5, is active. The whole update walk ends before the render walk
// starts.
TEST_F(WalkTest, PreOrderOverActiveChildrenStartingNodeAlwaysVisited)
{
    auto root = tree();
    root->updateAll(5.0f);
    root->renderAll(nullptr, 5.0f);
    const std::vector<std::string> expected = {
        "update root 5.000000", "update P 5.000000", "update P1 5.000000", "update P2 5.000000",
        "update S 5.000000",
        "render root 5.000000", "render P 5.000000", "render P1 5.000000", "render P2 5.000000",
        "render S 5.000000",
    };
    EXPECT_EQ(probeLog(), expected);
}

// At 8 the same absolute time reaches every level: P2 and S drop out, while Q and its child become
// active.
TEST_F(WalkTest, AbsoluteTimeReachesEveryLevel)
{
    auto root = tree();
    root->updateAll(8.0f);
    const std::vector<std::string> expected = {
        "update root 8.000000", "update P 8.000000", "update P1 8.000000", "update Q 8.000000",
        "update Q1 8.000000",
    };
    EXPECT_EQ(probeLog(), expected);
}

// No interval contains NaN, so only the root is logged; the prefix check avoids depending on how
// NaN is printed.
TEST_F(WalkTest, NaNVisitsOnlyTheStartingNode)
{
    auto root = tree();
    root->updateAll(kNaN);
    root->renderAll(nullptr, kNaN);
    ASSERT_EQ(probeLog().size(), 2u);
    EXPECT_EQ(probeLog()[0].rfind("update root", 0), 0u);
    EXPECT_EQ(probeLog()[1].rfind("render root", 0), 0u);
}

// A child of another node class (the stream may hold one) has no interval:
// the walks pass over it and its subtree.
struct Foreign : Core::Node {
    void prepare() override {}
    void unprepare() override {}
};

// The root's interval of 0 to 0 does not hold 1, but the root is still visited; the foreign child
// and its subtree are passed over, and the walk goes on to "after".
TEST_F(WalkTest, ChildOfAnotherNodeClassIsSkipped)
{
    auto root = probe("root", 0.0f, 0.0f);
    Core::Ref<Core::Node> foreign(new Foreign);
    foreign->addChild(probe("hidden", 0.0f, 10.0f));
    root->addChild(foreign);
    root->addChild(probe("after", 0.0f, 10.0f));
    root->updateAll(1.0f);
    const std::vector<std::string> expected = {"update root 1.000000", "update after 1.000000"};
    EXPECT_EQ(probeLog(), expected);
}

} // namespace
