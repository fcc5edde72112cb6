// The example demo played by the real program from start to end.
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(ExampleDemo, PlaysToItsEndAndExitsWithZero)
{
    TestSupport::TempDir dir;
    dir.write("demo.ppz", TestSupport::TempDir::readFile(EXAMPLE_DEMO));
    const auto start = std::chrono::steady_clock::now();
    // The driver's own leaks cannot be told apart in the child (see
    // KeepDriverLoaded.h): it runs without the leak check.
    const auto result = TestSupport::runChild({"/bin/sh", "-c", "cd '" + dir.dir().string() + "' && exec " KELVAR},
        {{"ASAN_OPTIONS", "detect_leaks=0"}}, std::chrono::seconds(90));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The track is twenty seconds long; loading and the first frames add a little.
    EXPECT_GE(seconds, 20.0);
    EXPECT_LT(seconds, 40.0);
}

} // namespace
