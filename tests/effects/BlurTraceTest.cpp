// The blurs' passes as a GL call trace (apitrace) of a child shows them:
// how many quads and copies each value gives, which texture each pass reads,
// and the zoom blurs' quads and turns.
#include "BlurTrace.h"
#include "support/CallTrace.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

using namespace BlurTest;

const TestSupport::Spans& spans()
{
    static const TestSupport::Spans traced = TestSupport::traceSpans(APITRACE, {BLUR_TRACE_CHILD});
    return traced;
}

// The GL texture last bound to GL_TEXTURE_2D before each quad, and before
// each copy.
struct Schedule {
    std::vector<double> quads;
    std::vector<double> copies;
};

Schedule schedule(const std::vector<TestSupport::TracedCall>& calls)
{
    Schedule s;
    double bound = 0;
    for (const TestSupport::TracedCall& call : calls) {
        if (call.name == "glBindTexture" && call.arguments.find("GL_TEXTURE_2D") != std::string::npos &&
            call.numbers().at(0) != 0)
            bound = call.numbers().at(0);
        else if (call.name == "glBegin")
            s.quads.push_back(bound);
        else if (call.name == "glCopyTexSubImage2D")
            s.copies.push_back(bound);
    }
    return s;
}

TEST(BlurTrace, PassesAndWhatEachReads)
{
    const auto& traced = spans();
    const auto& textures = traced.at(BlurTrace::kTextures);
    ASSERT_EQ(textures.size(), 3u);
    const double source = textures[0].numbers().at(0);
    const double destination = textures[1].numbers().at(0);
    // Passes by Radius (i = 1, 2, 4, ... up to the pass bound; 32 gives 16)
    // and by Iterations (clamped to 0 .. 64).
    const std::map<int32_t, size_t> byRadius = {{0, 0}, {1, 1}, {8, 4}, {32, 5}, {33, 6}};
    const std::map<int32_t, size_t> byIterations = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {100, 64}};
    for (const BlurTrace::Case& c : BlurTrace::cases()) {
        if (c.destination != "destination")
            continue;
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(traced.count(c.label));
        const Schedule s = schedule(traced.at(c.label));
        // The box blur and the program blurs draw two quads a pass.
        const size_t quads = c.slot >= Blur ? 2 * byIterations.at(c.value)
                             : c.slot == Box ? 2 * byRadius.at(c.value)
                                             : byRadius.at(c.value);
        ASSERT_EQ(s.quads.size(), quads);
        ASSERT_EQ(s.copies.size(), quads);
        for (size_t q = 0; q < quads; ++q) {
            EXPECT_EQ(s.quads[q], q == 0 && !c.same ? source : destination) << "quad " << q;
            EXPECT_EQ(s.copies[q], destination) << "copy " << q;
        }
    }
}

// A quad's vertices (glVertex2f) and the turns (glRotatef) of a span, in order.
struct Geometry {
    std::vector<std::vector<std::array<double, 2>>> quads;
    std::vector<double> turns;
};

Geometry geometry(const std::vector<TestSupport::TracedCall>& calls)
{
    Geometry g;
    for (const TestSupport::TracedCall& call : calls) {
        if (call.name == "glBegin")
            g.quads.emplace_back();
        else if (call.name == "glVertex2f")
            g.quads.back().push_back({call.numbers().at(0), call.numbers().at(1)});
        else if (call.name == "glRotatef")
            g.turns.push_back(call.numbers().at(0));
    }
    return g;
}

// 256 x 256 at Radius 8: quads grown by i = 1, 2, 4, 8 on every side, their
// centres moving 0.02 i pixels up and left (radial) or down and right
// (spiral); a Twist of 8 turns the spiral's copies by 8 i / 8 degrees.
TEST(BlurTrace, ZoomQuadsGrowMoveAndTurn)
{
    for (const bool spiral : {false, true}) {
        SCOPED_TRACE(spiral ? "spiral" : "radial");
        const Geometry g = geometry(spans().at(spiral ? "spiral geometry" : "radial geometry"));
        ASSERT_EQ(g.quads.size(), 4u);
        for (size_t k = 0; k < 4; ++k) {
            const double i = static_cast<double>(1 << k);
            const auto& q = g.quads[k];
            ASSERT_EQ(q.size(), 4u);
            EXPECT_NEAR(q[2][0] - q[0][0], 256.0 + 2.0 * i, 1e-3) << "width " << k;
            EXPECT_NEAR(q[1][1] - q[0][1], 256.0 + 2.0 * i, 1e-3) << "height " << k;
            const double centre = spiral ? 128.0 + 0.02 * i : 128.0 - 0.02 * i;
            EXPECT_NEAR((q[0][0] + q[2][0]) / 2.0, centre, 1e-3) << "x " << k;
            EXPECT_NEAR((q[0][1] + q[1][1]) / 2.0, centre, 1e-3) << "y " << k;
        }
        if (spiral)
            EXPECT_EQ(g.turns, (std::vector<double>{1, 2, 4, 8}));
        else
            EXPECT_TRUE(g.turns.empty());
    }
}

} // namespace
