// The order in which each texture grid issues its vertices, taken from a
// GL call trace (apitrace) of one frame of the grid demo.
#include "GridDemo.h"
#include "support/CallTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using TestSupport::TracedCall;

// The glBegin ... glEnd blocks of the calls that hold texture coordinates.
std::vector<std::vector<TracedCall>> texturedBlocks(const std::vector<TracedCall>& calls)
{
    std::vector<std::vector<TracedCall>> blocks;
    std::vector<TracedCall> block;
    bool inside = false;
    for (const TracedCall& call : calls) {
        // The glBegin and glEnd calls themselves never enter a block, and clearing here starts
        // each block fresh.
        if (call.name == "glBegin") {
            inside = true;
            block.clear();
        } else if (call.name == "glEnd") {
            inside = false;
            // Blocks that are empty or open with any other call, such as untextured drawing, are
            // left out.
            if (!block.empty() && block.front().name == "glTexCoord2fv")
                blocks.push_back(block);
        } else if (inside) {
            block.push_back(call);
        }
    }
    return blocks;
}

// The dump prints seven significant digits.
bool printedAs(double got, float want)
{
    // Compares in single precision with a tolerance of 1e-6 times the larger of 1 and |want|. For
    // example, want 0.25 accepts 0.2500009 (off by 9e-7) but rejects 0.250002 (off by 2e-6).
    return std::fabs(static_cast<float>(got) - want) <= 1e-6f * std::max(1.0f, std::fabs(want));
}

TEST(GridVertexOrder, EachGridIssuesItsVerticesInItsOrder)
{
    // Runs the traced child under apitrace and keeps only the frame's textured blocks.
    const auto blocks = texturedBlocks(TestSupport::tracedCalls(TestSupport::traceDump(APITRACE, {GRID_TRACE_CHILD})));
    // The last three textured blocks are read as distort, deformer and diffusion in that order, so
    // earlier textured drawing in the frame does not matter.
    ASSERT_GE(blocks.size(), 3u);
    const auto grids = GridDemo::expected();
    // The distort grid passes its positions as an array, the other two grids as two floats.
    const char* const vertexCall[] = {"glVertex2fv", "glVertex2f", "glVertex2f"};
    const char* const names[] = {"distort", "deformer", "diffusion"};
    for (size_t g = 0; g < 3; ++g) {
        const auto& block = blocks[blocks.size() - 3 + g];
        const auto& want = grids[g];
        // Each expected vertex is a texture-coordinate call followed by a position call, so N
        // vertices need exactly 2N calls.
        ASSERT_EQ(block.size(), 2 * want.size()) << names[g];
        for (size_t v = 0; v < want.size(); ++v) {
            ASSERT_EQ(block[2 * v].name, "glTexCoord2fv") << names[g] << " vertex " << v;
            ASSERT_EQ(block[2 * v + 1].name, vertexCall[g]) << names[g] << " vertex " << v;
            const std::vector<double> tex = block[2 * v].numbers();
            const std::vector<double> pos = block[2 * v + 1].numbers();
            ASSERT_EQ(tex.size(), 2u);
            ASSERT_EQ(pos.size(), 2u);
            EXPECT_TRUE(printedAs(tex[0], want[v].tex.x) && printedAs(tex[1], want[v].tex.y))
                << names[g] << " vertex " << v << ": texture coordinate " << tex[0] << ", " << tex[1] << " expected "
                << want[v].tex.x << ", " << want[v].tex.y;
            EXPECT_TRUE(printedAs(pos[0], want[v].pos.x) && printedAs(pos[1], want[v].pos.y))
                << names[g] << " vertex " << v << ": position " << pos[0] << ", " << pos[1] << " expected "
                << want[v].pos.x << ", " << want[v].pos.y;
        }
    }
}

} // namespace
