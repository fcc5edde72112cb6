// Which path a mesh draws from, as a GL call trace of the driver shows it:
// glDrawElements at offsets into the element buffer, or client index arrays.
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

// The glDrawElements calls of the child's trace, as dumped.
std::vector<std::string> drawCalls(const std::string& mode)
{
    TestSupport::TempDir dir;
    const std::string trace = dir.file("draw.trace");
    const auto traced = TestSupport::runChild({"/usr/bin/apitrace", "trace", "--api", "gl", "--output", trace, DRAW_CHILD, mode});
    EXPECT_EQ(traced.exitCode, 0) << traced.err;
    const auto dumped = TestSupport::runChild({"/usr/bin/apitrace", "dump", "--color=never", trace});
    EXPECT_EQ(dumped.exitCode, 0) << dumped.err;
    std::vector<std::string> calls;
    std::istringstream lines(dumped.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find("glDrawElements(") != std::string::npos)
            calls.push_back(line.substr(line.find("glDrawElements(")));
    return calls;
}

TEST(MeshTrace, BuffersDrawAtOffsetsIntoTheElementBuffer)
{
    const auto calls = drawCalls("buffers");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "glDrawElements(mode = GL_TRIANGLES, count = 6, type = GL_UNSIGNED_INT, indices = NULL)");
    EXPECT_EQ(calls[1], "glDrawElements(mode = GL_TRIANGLES, count = 3, type = GL_UNSIGNED_INT, indices = 0x18)");
}

// The tracer copies client index arrays into the trace as blobs.
TEST(MeshTrace, ClientMemoryDrawsFromIndexArrays)
{
    const auto calls = drawCalls("client");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "glDrawElements(mode = GL_TRIANGLES, count = 6, type = GL_UNSIGNED_INT, indices = blob(24))");
    EXPECT_EQ(calls[1], "glDrawElements(mode = GL_TRIANGLES, count = 3, type = GL_UNSIGNED_INT, indices = blob(12))");
}

} // namespace
