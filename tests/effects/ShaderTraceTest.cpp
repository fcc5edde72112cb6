// The GL calls of the shader effects and the noise effect, as apitrace
// records them from a child that draws each between two markers: a missing
// texture or program makes no call at all, and a two-draw mode draws the quad
// twice with the program bound throughout.
#include "ShaderArchive.h"
#include "ShaderHarness.h"
#include "support/CallTrace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace ShaderTest;

bool starts(const std::string& call, const char* name)
{
    return call.rfind(name, 0) == 0;
}

// Whether the call binds (true) or unbinds (false) the path's program; no
// value when it is neither.
std::optional<bool> programBinding(const std::string& call, Path path)
{
    if (path == Path::GLSL && starts(call, "glUseProgramObjectARB("))
        return call.find("programObj = 0)") == std::string::npos;
    if (path == Path::ARB && starts(call, "glBindProgramARB(target = GL_FRAGMENT_PROGRAM_ARB"))
        return call.find("program = 0)") == std::string::npos;
    return std::nullopt;
}

TEST(ShaderTraceTest, MissingResourcesMakeNoCallAndTwoDrawModesKeepTheProgram)
{
    const TestSupport::Spans calls = TestSupport::traceSpans(APITRACE, {TRACE_CHILD});

    const ShaderHarness window(archive(), 64, 48); // reads the driver's extensions
    const Path path = ShaderTest::path();
    for (size_t slot = Tonemapping; slot <= Noise; ++slot) {
        SCOPED_TRACE(slot);
        const std::string n = std::to_string(slot);
        ASSERT_TRUE(calls.count("no texture " + n));
        EXPECT_TRUE(calls.at("no texture " + n).empty());
        if (slot != Noise) {
            ASSERT_TRUE(calls.count("no program " + n));
            EXPECT_TRUE(calls.at("no program " + n).empty());
        }

        const bool programs = path == Path::GLSL || (path == Path::ARB && slot != Filter && slot != Blend);
        const bool drawn = slot == Noise || programs;
        const auto& twice = calls.at("twice " + n);
        if (!drawn) {
            EXPECT_TRUE(twice.empty());
            continue;
        }
        int quads = 0;
        int ends = 0;
        bool bound = slot == Noise;
        for (const TestSupport::TracedCall& traced : twice) {
            const std::string call = traced.text();
            if (const auto binding = programBinding(call, path))
                bound = *binding;
            if (starts(call, "glBegin(")) {
                ++quads;
                EXPECT_TRUE(bound) << "quad " << quads << " without the program";
                EXPECT_NE(call.find("GL_QUADS"), std::string::npos);
            }
            ends += starts(call, "glEnd(");
        }
        EXPECT_EQ(quads, 2);
        EXPECT_EQ(ends, 2);
        EXPECT_FALSE(bound && slot != Noise) << "the program stays bound after the effect";
    }
}

} // namespace
