// The order in which each texture grid issues its vertices, taken from a
// GL call trace (apitrace) of one frame of the grid demo.
#include "GridDemo.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One call inside a glBegin ... glEnd block: its name and its numbers.
struct Call {
    std::string name;
    std::vector<float> numbers;
};

// The numbers among a call's arguments ("v = {0.5, 0.25}", "x = 1, y = -nan").
std::vector<float> numbers(std::string arguments)
{
    for (char& ch : arguments)
        if (ch == '{' || ch == '}' || ch == ',' || ch == '=')
            ch = ' ';
    std::vector<float> found;
    std::istringstream words(arguments);
    for (std::string word; words >> word;) {
        char* end = nullptr;
        const float value = std::strtof(word.c_str(), &end);
        if (end == word.c_str() + word.size())
            found.push_back(value);
    }
    return found;
}

// The blocks of the dump's calls (one a line, "name(arguments)") that hold
// texture coordinates.
std::vector<std::vector<Call>> texturedBlocks(const std::string& dump)
{
    std::vector<std::vector<Call>> blocks;
    std::vector<Call> block;
    bool inside = false;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        const size_t open = line.find('(');
        const size_t close = line.rfind(')');
        if (line.rfind("gl", 0) != 0 || open == std::string::npos || close == std::string::npos || close < open)
            continue;
        const std::string name = line.substr(0, open);
        if (name == "glBegin") {
            inside = true;
            block.clear();
        } else if (name == "glEnd") {
            inside = false;
            if (!block.empty() && block.front().name == "glTexCoord2fv")
                blocks.push_back(block);
        } else if (inside) {
            block.push_back({name, numbers(line.substr(open + 1, close - open - 1))});
        }
    }
    return blocks;
}

// The dump prints seven significant digits.
bool printedAs(float got, float want)
{
    return std::fabs(got - want) <= 1e-6f * std::max(1.0f, std::fabs(want));
}

TEST(GridVertexOrder, EachGridIssuesItsVerticesInItsOrder)
{
    TestSupport::TempDir dir;
    const std::string trace = dir.file("grid.trace");
    // The sanitizers' runtime need not come first when the tracer is preloaded.
    const auto traced = TestSupport::runChild({APITRACE, "trace", "--output=" + trace, GRID_TRACE_CHILD},
        {{"ASAN_OPTIONS", "detect_leaks=0:verify_asan_link_order=0"}}, std::chrono::seconds(120));
    ASSERT_EQ(traced.exitCode, 0) << traced.err;
    const auto dumped = TestSupport::runChild({APITRACE, "dump", "--color=never", "--call-nos=no", trace});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;

    const auto blocks = texturedBlocks(dumped.out);
    ASSERT_GE(blocks.size(), 3u);
    const auto grids = GridDemo::expected();
    const char* const vertexCall[] = {"glVertex2fv", "glVertex2f", "glVertex2f"};
    const char* const names[] = {"distort", "deformer", "diffusion"};
    for (size_t g = 0; g < 3; ++g) {
        const auto& block = blocks[blocks.size() - 3 + g];
        const auto& want = grids[g];
        ASSERT_EQ(block.size(), 2 * want.size()) << names[g];
        for (size_t v = 0; v < want.size(); ++v) {
            const Call& tex = block[2 * v];
            const Call& pos = block[2 * v + 1];
            ASSERT_EQ(tex.name, "glTexCoord2fv") << names[g] << " vertex " << v;
            ASSERT_EQ(pos.name, vertexCall[g]) << names[g] << " vertex " << v;
            ASSERT_EQ(tex.numbers.size(), 2u);
            ASSERT_EQ(pos.numbers.size(), 2u);
            EXPECT_TRUE(printedAs(tex.numbers[0], want[v].tex.x) && printedAs(tex.numbers[1], want[v].tex.y))
                << names[g] << " vertex " << v << ": texture coordinate " << tex.numbers[0] << ", " << tex.numbers[1]
                << " expected " << want[v].tex.x << ", " << want[v].tex.y;
            EXPECT_TRUE(printedAs(pos.numbers[0], want[v].pos.x) && printedAs(pos.numbers[1], want[v].pos.y))
                << names[g] << " vertex " << v << ": position " << pos.numbers[0] << ", " << pos.numbers[1]
                << " expected " << want[v].pos.x << ", " << want[v].pos.y;
        }
    }
}

} // namespace
