// The entry point as a child process with no display: every thrown type ends
// with its caption and text on stderr and exit code 1, without waiting.
#include "ThrownTypes.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

const std::map<std::string, std::optional<std::string>> noDisplay = {
    {"DISPLAY", std::nullopt},
    {"WAYLAND_DISPLAY", std::nullopt},
};

TEST(EntryPoint, ReportsEachThrownTypeUnderItsCaption)
{
    for (const EntryTest::ThrownType& type : EntryTest::thrownTypes) {
        const auto result = TestSupport::runChild({ENTRY_CHILD, type.name}, noDisplay);
        EXPECT_FALSE(result.timedOut) << type.name;
        EXPECT_EQ(result.exitCode, 1) << type.name;
        EXPECT_EQ(result.err, std::string(type.caption) + ": " + EntryTest::expectedText(type) + "\n") << type.name;
        EXPECT_EQ(result.out, "") << type.name << ": the application is never deleted";
    }
}

TEST(EntryPoint, NoDisplayEndsWithOneLineAndExitCodeOne)
{
    const auto result = TestSupport::runChild({ENTRY_CHILD, "normal"}, noDisplay);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Unable to start the video system: no display"), std::string::npos) << result.err;
}

} // namespace
