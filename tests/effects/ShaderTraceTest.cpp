// The GL calls of the shader effects and the noise effect, as apitrace
// records them from a child that draws each between two markers: a missing
// texture or program makes no call at all, and a two-draw mode draws the quad
// twice with the program bound throughout.
#include "ShaderArchive.h"
#include "ShaderHarness.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ShaderTest;

// The calls between each "begin X" and "end X" marker of a trace dump, by X.
std::map<std::string, std::vector<std::string>> spans(const std::string& dump)
{
    std::map<std::string, std::vector<std::string>> out;
    std::istringstream lines(dump);
    std::string line;
    std::string open;
    bool inside = false;
    while (std::getline(lines, line)) {
        const size_t marker = line.find("glStringMarkerGREMEDY(");
        if (marker != std::string::npos) {
            const size_t begin = line.find("\"begin ");
            if (begin != std::string::npos) {
                open = line.substr(begin + 7, line.rfind('"') - begin - 7);
                out[open];
                inside = true;
            } else {
                inside = false;
            }
        } else if (inside && line.find(" gl") != std::string::npos) {
            out[open].push_back(line.substr(line.find(" gl") + 1));
        }
    }
    return out;
}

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
    TestSupport::TempDir dir;
    const std::string trace = dir.file("child.trace");
    // The sanitizers' runtime must come first, before the tracer's library.
    std::string sanitizer = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    sanitizer += ":verify_asan_link_order=0:detect_leaks=0";
    const auto run = TestSupport::runChild({APITRACE, "trace", "--output", trace, TRACE_CHILD},
        {{"ASAN_OPTIONS", sanitizer}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto dumped = TestSupport::runChild({APITRACE, "dump", "--color=never", trace});
    ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
    const auto calls = spans(dumped.out);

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
        for (const std::string& call : twice) {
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
