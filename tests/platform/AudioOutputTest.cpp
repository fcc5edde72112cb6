/*
 * Tests for the spectrum analyser and the SDL audio output. A sine wave centred on a bin must read
 * its amplitude there and near zero elsewhere. When the requested driver fails, opening must fall
 * back to the dummy driver without printing anything. The playback clock, read through getPosition
 * and bytesToSeconds, must run in real time, seek at once with or without a device, and clamp bad
 * seeks to zero.
 */
#include "platform/AudioOutput.h"
#include "platform/Spectrum.h"
#include "support/Timing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <thread>
#include <vector>

using namespace Platform;
using namespace std::chrono_literals;

namespace {

TEST(SpectrumTest, SineAtABinCentreReadsItsAmplitude)
{
    Spectrum spectrum;
    // Bin k of a 512-point analysis is k cycles per 512 samples. The 0.3 phase offset keeps the
    // test from relying on a sine that starts at zero.
    for (int bin : {1, 24, 100, 255}) {
        for (double amplitude : {1.0, 0.25}) {
            SCOPED_TRACE(testing::Message() << "bin " << bin << " amplitude " << amplitude);
            std::vector<float> samples(Spectrum::kSamples);
            for (int n = 0; n < Spectrum::kSamples; ++n)
                samples[static_cast<size_t>(n)] =
                    static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * bin * n / 512 + 0.3));
            std::vector<float> bins(512, -1.0f);
            spectrum.analyse(samples.data(), bins.data());
            EXPECT_NEAR(bins[static_cast<size_t>(bin)], amplitude, 1e-4);
            for (int k = 0; k < 256; ++k) {
                // The bin next to the sine's bin on either side may pick up leakage, so only bins
                // further away are held below 1e-3.
                if (std::abs(k - bin) > 1) {
                    EXPECT_LT(bins[static_cast<size_t>(k)], 1e-3) << k;
                }
            }
            // analyse writes only the lower 256 bins, so the rest keep their fill of -1.
            for (int k = 256; k < 512; ++k)
                EXPECT_EQ(bins[static_cast<size_t>(k)], -1.0f) << k;
        }
    }
}

double seconds(AudioOutput& output) { return output.bytesToSeconds(output.getPosition()); }

// Whether the output's clock has run at real speed since it was set to
// `from` within `set`.
testing::AssertionResult ranFrom(AudioOutput& output, double from, const TestSupport::Span& set, double tolerance)
{
    return TestSupport::clockRanInRealTime([&] { return seconds(output); }, from, set, tolerance);
}

class AudioOutputTest : public ::testing::Test {
protected:
    // The driver choice is an environment variable, so it is cleared after each test to keep it
    // from reaching the next one.
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(AudioOutputTest, FallsBackToTheSilentDriverWithoutPrinting)
{
    // An unknown driver stands for a machine whose sound does not open; ALSA
    // on a machine without a sound card prints its failures on its own.
    for (const char* driver : {"no-such-driver", "alsa"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        AudioOutput output;
        // Capture starts after construction, so only what open and close print is checked. open
        // must report success because it falls back to the dummy driver.
        testing::internal::CaptureStderr();
        const bool opened = output.open();
        output.close();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(opened);
        EXPECT_FALSE(output.isOpen());
    }
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioOutput output;
    ASSERT_TRUE(output.open());
    EXPECT_STREQ(output.driverName(), "dummy");
}

TEST_F(AudioOutputTest, ClockRunsInRealTimeOnTheSilentDriver)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioOutput output;
    ASSERT_TRUE(output.open());
    // A null stream still lets the clock run, so its speed can be measured on silence.
    output.setStream(nullptr);
    output.play();
    std::this_thread::sleep_for(200ms);
    double first = 0.0;
    const TestSupport::Span firstRead = TestSupport::timed([&] { first = seconds(output); });
    double last = first;
    TestSupport::Span lastRead = firstRead;
    while (TestSupport::SteadyClock::now() - firstRead.end < 2s) {
        std::this_thread::sleep_for(10ms);
        double now = 0.0;
        lastRead = TestSupport::timed([&] { now = seconds(output); });
        ASSERT_GE(now, last);
        last = now;
    }
    // Within 5 % of two seconds.
    EXPECT_TRUE(TestSupport::ranInRealTime(last, first, firstRead, lastRead, 0.1));
}

TEST_F(AudioOutputTest, SeekMovesTheClockWithOrWithoutADevice)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (bool device : {true, false}) {
        SCOPED_TRACE(device);
        AudioOutput output;
        ASSERT_EQ(output.open(), true);
        // With device false the output is closed again right away. The clock must still start at
        // 0, seek, and run from play.
        if (!device)
            output.close();
        EXPECT_EQ(seconds(output), 0.0);
        output.setPosition(output.secondsToBytes(12.5));
        EXPECT_NEAR(seconds(output), 12.5, 1.0 / 44100);
        output.play();
        const TestSupport::Span seek = TestSupport::timed([&] { output.setPosition(output.secondsToBytes(3.25)); });
        EXPECT_TRUE(ranFrom(output, 3.25, seek, 1.0 / 44100));
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(ranFrom(output, 3.25, seek, 0.05));
        // A negative or NaN time must leave the clock running from 0.
        for (double bad : {-5.0, std::nan("")}) {
            const TestSupport::Span badSeek = TestSupport::timed([&] { output.setPosition(output.secondsToBytes(bad)); });
            EXPECT_TRUE(ranFrom(output, 0.0, badSeek, 1.0 / 44100)) << bad;
        }
    }
}

TEST_F(AudioOutputTest, ClosedOutputWritesNoSpectrum)
{
    // The output was never opened, so getSpectrum must leave every bin at the value 7 it was
    // filled with.
    AudioOutput output;
    std::vector<float> bins(512, 7.0f);
    output.getSpectrum(bins.data());
    EXPECT_EQ(bins, std::vector<float>(512, 7.0f));
}

} // namespace
