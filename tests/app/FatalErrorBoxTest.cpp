// The entry point on a display (Xvfb): a normal end returns 0 after deleting
// the application; a failed load shows a message box titled with the caption
// that waits for the user, over the application's window, and then exits 1.
#include "support/ChildProcess.h"
#include "support/X11Windows.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(FatalErrorBox, NormalEndReturnsZeroAfterDeletingTheApplication)
{
    const auto result = TestSupport::runChild({ENTRY_CHILD, "normal"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "deleted\n");
}

TEST(FatalErrorBox, WaitsForTheUserThenExitsWithCodeOne)
{
    const std::string title = TestSupport::uniqueTitle("Kelvar failing");
    TestSupport::ChildProcess child({ENTRY_CHILD, "load", title});
    std::optional<TestSupport::X11Window> box;
    const auto deadline = TestSupport::SteadyClock::now() + TestSupport::kHangLimit;
    while (!box && TestSupport::SteadyClock::now() < deadline && !child.finished()) {
        std::this_thread::sleep_for(50ms);
        box = TestSupport::findX11WindowOnce("std::runtime_error");
    }
    ASSERT_TRUE(box) << "no message box titled std::runtime_error";
    EXPECT_GT(box->width, 0);
    EXPECT_TRUE(TestSupport::findX11Window(title)) << "the application's window stays while the box is shown";

    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(child.finished()) << "the box waits for the user";
    EXPECT_EQ(TestSupport::run("xdotool key --window " + box->id + " Return 2>/dev/null"), 0);

    const auto result = child.wait(TestSupport::kHangLimit);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "std::runtime_error: Unable to open PPZ file\n");
    EXPECT_EQ(result.out, "");
}

} // namespace
