/*
 * Tests the Music module's clock, spectrum and stream handling against sine tones that the fixture
 * writes as MP3 and Ogg files. Music keeps its state in static members, so each test runs between
 * Music::init in SetUp and Music::shutdown in TearDown. The shared spectrum array is zeroed before
 * each test and the resource is cleared after it. Encoded files are wrapped in in-memory resources
 * by resourceOf, sometimes cut to a prefix, and passed to Music::load. Clock checks compare
 * Music::getPosition with the wall time measured around the play or seek call that set the clock.
 */
#include "audio/Music.h"
#include "support/Sounds.h"
#include "support/Timing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

using namespace std::chrono_literals;
using TestSupport::TempDir;

namespace {

// A steady sine at the centre of spectrum bin 24 (44100 / 512 Hz per bin).
constexpr double kFrequency = 24 * 44100.0 / 512;
// The peak the spectrum must show at bin 24, within 10 %.
constexpr double kAmplitude = 0.5;
// Length of the short tone; the seeks below go up to 5 s and stay inside it, unless the stream is
// cut.
constexpr double kSeconds = 6.0;
// Duration in seconds of one 1152-sample MPEG audio frame at 44100 Hz, about 26 ms; used as the
// clock tolerance directly after a seek.
constexpr float kMpegFrame = 1152.0f / 44100;

// Whether the music clock has run at real speed since it showed `from`
// within `set` (the play or seek that put it there).
testing::AssertionResult ranFrom(float from, const TestSupport::Span& set, float tolerance)
{
    return TestSupport::clockRanInRealTime([] { return Music::getPosition(); }, from, set, tolerance);
}

// Builds a named resource over the given bytes for Music::load; the tests vary the name's
// extension along with the format of the bytes.
Core::Ref<Core::Resource> resourceOf(const std::string& name, const std::string& bytes)
{
    Core::Ref<Core::Resource> resource(new Core::Resource());
    resource->setName(name);
    resource->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return resource;
}

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The spectrum is static, so values left by an earlier test would otherwise break the zero
        // checks.
        std::fill(std::begin(Music::spectrum), std::end(Music::spectrum), 0.0f);
        // makeSine returns a base path; encoded() appends ".mp3" or ".ogg" to it to find the file
        // in that format.
        base = TestSupport::makeSine(tmp, "sine", {kFrequency, kAmplitude, kSeconds});
        ASSERT_TRUE(Music::init());
    }
    void TearDown() override
    {
        // Shutdown keeps the resource (see ShutdownForgetsTheStreamButKeepsTheResource), so it is
        // dropped explicitly on the next line.
        Music::shutdown();
        Music::resource = nullptr;
    }

    // With keep left at npos, substr takes the whole file; a smaller keep gives a truncated
    // stream.
    Core::Ref<Core::Resource> encoded(const std::string& extension, size_t keep = std::string::npos)
    {
        return resourceOf("music" + extension, TempDir::readFile(base + extension).substr(0, keep));
    }

    TempDir tmp;
    std::string base;
};

TEST_F(MusicTest, SpectrumOfASteadySine)
{
    for (const char* extension : {".mp3", ".ogg"}) {
        SCOPED_TRACE(extension);
        EXPECT_EQ(*std::max_element(Music::spectrum, Music::spectrum + 512), 0.0f);
        ASSERT_TRUE(Music::load(encoded(extension)));
        ASSERT_TRUE(Music::stream);
        Music::play();
        // Seeks into the middle of the tone and waits 150 ms before update computes the spectrum.
        Music::seek(2.0f);
        std::this_thread::sleep_for(150ms);
        Music::update();
        const float* bins = Music::getSpectrum();
        EXPECT_EQ(bins, Music::spectrum);
        const int peak = static_cast<int>(std::max_element(bins, bins + 512) - bins);
        // The expected bin is 2067.1875 * 512 / 44100 = 24, the bin the tone was centred on.
        EXPECT_EQ(peak, static_cast<int>(std::lround(kFrequency * 512 / 44100)));
        EXPECT_NEAR(bins[peak], kAmplitude, 0.1 * kAmplitude);
        // The test requires every bin from 256 to 511 to be left at exactly zero.
        for (int k = 256; k < 512; ++k)
            ASSERT_EQ(bins[k], 0.0f) << k;
        std::fill(std::begin(Music::spectrum), std::end(Music::spectrum), 0.0f);
    }
}

TEST_F(MusicTest, SeekMovesTheClockWhichThenRuns)
{
    for (const char* extension : {".mp3", ".ogg"}) {
        SCOPED_TRACE(extension);
        Music::load(encoded(extension));
        EXPECT_EQ(Music::getPosition(), 0.0f);
        Music::play();
        TestSupport::Span seek;
        // Seeks forward and then back; each seek is timed so that the clock check allows for the
        // call's own duration.
        for (float t : {0.0f, 4.5f, 1.25f}) {
            SCOPED_TRACE(t);
            seek = TestSupport::timed([&] { Music::seek(t); });
            EXPECT_TRUE(ranFrom(t, seek, kMpegFrame));
        }
        std::this_thread::sleep_for(400ms);
        // After 400 more ms the clock must still follow real time from the last seek, with a
        // looser tolerance.
        EXPECT_TRUE(ranFrom(1.25f, seek, 0.05f));
    }
}

TEST_F(MusicTest, ClockKeepsRealSpeedOverTwoSecondsOfMusic)
{
    for (const char* extension : {".mp3", ".ogg"}) {
        SCOPED_TRACE(extension);
        ASSERT_TRUE(Music::load(encoded(extension)));
        Music::play();
        Music::seek(0.5f);
        float from = 0.0f;
        // Timing the position read gives the wall-time span in which `from` was valid.
        const TestSupport::Span first = TestSupport::timed([&] { from = Music::getPosition(); });
        // Frames as the main loop makes them, for two seconds; within 5 % of that.
        while (TestSupport::SteadyClock::now() - first.end < 2s) {
            std::this_thread::sleep_for(40ms);
            Music::update();
        }
        EXPECT_TRUE(ranFrom(from, first, 0.1f));
    }
}

TEST_F(MusicTest, UndecodableBytesStillGiveAClock)
{
    const float before[] = {0.25f, 0.5f};
    Music::spectrum[10] = before[0];
    Music::spectrum[300] = before[1];
    // 4000 'x' bytes cannot be decoded, yet load still succeeds and only the stream stays empty.
    ASSERT_TRUE(Music::load(resourceOf("music.mp3", std::string(4000, 'x'))));
    EXPECT_FALSE(Music::stream);
    Music::play();
    // A seek must move the clock even without a stream.
    const TestSupport::Span seek = TestSupport::timed([] { Music::seek(10.0f); });
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(ranFrom(10.0f, seek, 0.05f));
    Music::update();
    // Without a stream, update must leave the spectrum as it was.
    EXPECT_EQ(Music::spectrum[10], before[0]);
    EXPECT_EQ(Music::spectrum[300], before[1]);
}

TEST_F(MusicTest, ClockRunsWithoutAnyMusic)
{
    const TestSupport::Span play = TestSupport::timed([] { Music::play(); });
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(ranFrom(0.0f, play, 0.05f));
}

TEST_F(MusicTest, ClockGoesOnPastTheEndOfACutStream)
{
    const std::string bytes = TempDir::readFile(base + ".mp3");
    // Half of the 6-second MP3, so the seek to 5 s lands past the end of what can be decoded.
    Music::load(encoded(".mp3", bytes.size() / 2));
    ASSERT_TRUE(Music::stream);
    Music::play();
    const TestSupport::Span seek = TestSupport::timed([] { Music::seek(5.0f); });
    EXPECT_TRUE(ranFrom(5.0f, seek, kMpegFrame));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(ranFrom(5.0f, seek, 0.05f));
    Music::update();
    // Past the end the lower 256 bins must show practically silence.
    EXPECT_LT(*std::max_element(Music::spectrum, Music::spectrum + 256), 1e-3f);
}

TEST_F(MusicTest, SecondLoadReplacesStreamAndResource)
{
    const auto first = encoded(".mp3");
    const auto second = encoded(".ogg");
    Music::load(first);
    Music::play();
    Music::load(second);
    EXPECT_EQ(Music::resource, second);
    // The local copy is the only holder left, so the second load released Music's reference to the
    // first resource.
    EXPECT_EQ(first->getCount(), 1);
    // The new stream waits for play.
    Music::seek(1.0f);
    std::this_thread::sleep_for(100ms);
    // The position stays at the seek target because the new stream has not been played.
    EXPECT_EQ(Music::getPosition(), 1.0f);
}

TEST_F(MusicTest, ShutdownForgetsTheStreamButKeepsTheResource)
{
    const auto music = encoded(".ogg");
    Music::load(music);
    Music::play();
    Music::shutdown();
    EXPECT_FALSE(Music::stream);
    EXPECT_EQ(Music::resource, music);
    // Two holders: the local and Music::resource.
    EXPECT_EQ(music->getCount(), 2);
}

TEST_F(MusicTest, StartingDoesNotWaitForTheWholeStream)
{
    // A 60-second tone, so that decoding the whole stream costs far more than starting it.
    const std::string longBase = TestSupport::makeSine(tmp, "long", {kFrequency, kAmplitude, 60.0});
    for (const char* extension : {".mp3", ".ogg"}) {
        SCOPED_TRACE(extension);
        // The decoding libraries set themselves up on first use.
        Music::load(encoded(extension));
        const auto music = resourceOf(std::string("long") + extension, TempDir::readFile(longBase + extension));
        // The quickest of a few starts, against one whole decode, in this
        // thread's CPU time, which a busy machine does not stretch.
        double started = std::numeric_limits<double>::infinity();
        for (int i = 0; i < 3; ++i) {
            // Keeps the smallest CPU time of three load, play and position calls.
            started = std::min(started, TestSupport::cpuSecondsOf([&] {
                Music::load(music);
                Music::play();
                Music::getPosition();
            }));
        }

        // Decodes the whole long stream, reading until read returns zero or less.
        auto whole = Platform::MusicStream::open(music->getData(), music->getDataSize());
        std::vector<int16_t> chunk(8192);
        const double decoded = TestSupport::cpuSecondsOf([&] {
            while (whole->read(chunk.data(), 4096) > 0) {
            }
        });
        // Starting must cost less than half of one whole decode.
        EXPECT_LT(started * 2, decoded);
    }
}

} // namespace
