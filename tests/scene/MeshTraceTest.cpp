// Which path a mesh draws from, as a GL call trace of the driver shows it:
// glDrawElements at offsets into the element buffer, or client index arrays.
#include "support/CallTrace.h"

#include <gtest/gtest.h>

namespace {

// The glDrawElements calls of the child's trace, as dumped.
std::vector<std::string> drawCalls(const std::string& mode)
{
    std::vector<std::string> calls;
    for (const auto& call : TestSupport::tracedCalls(TestSupport::traceDump(APITRACE, {DRAW_CHILD, mode})))
        if (call.name == "glDrawElements")
            calls.push_back(call.text());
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
