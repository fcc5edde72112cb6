// The application on archives built in the test: which file and which music
// it takes, the music's start and end, the two preparations, the error
// overlay with the first font, and the ends of the show.
#include "audio/Music.h"
#include "core/CreatorRegistry.h"
#include "examples/DemoBuilder.h"
#include "render/PBufferFBO.h"
#include "render/TextureStorage.h"
#include "support/Sounds.h"
#include "support/TempDir.h"
#include "support/Timing.h"
#include "support/TrackHarness.h"
#include "support/Probe.h"
#include "support/ScriptedEvents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using Core::Ref;
using TestSupport::probeLog;

// Builds a bare track whose interval runs from start to end; the tests read that end back, and the
// show closes there.
Ref<EFX::Track> track(float start, float end)
{
    Ref<EFX::Track> t(new EFX::Track);
    t->setInterval({start, end});
    return t;
}

// Serialises a demo archive with the resources in the given order. The track is set only when it
// is non-null, so archive(nullptr) yields an archive with no track.
std::string archive(Ref<EFX::Track> t, const std::vector<Ref<Core::Resource>>& resources = {})
{
    Example::DemoBuilder demo;
    for (const auto& r : resources)
        demo.addResource(r);
    if (t)
        demo.setTrack(t);
    return demo.bytes();
}

// Round-trips through a temporary file and the external gzip command, and throws if gzip exits
// non-zero. The temporary directory is removed on return, so only the read-back bytes survive.
std::string gzip(const std::string& bytes)
{
    TestSupport::TempDir dir;
    dir.write("a", bytes);
    if (TestSupport::run("gzip -c '" + dir.file("a") + "' > '" + dir.file("a.gz") + "'") != 0)
        throw std::runtime_error("gzip failed");
    return TestSupport::TempDir::readFile(dir.file("a.gz"));
}

TEST(Kelvar, AsksForAFullScreenOfContinuousFrames)
{
    const Kelvar app;
    const Rend::WindowSettings& s = app.getSettings();
    EXPECT_EQ(s.title, "Kelvar");
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.height, 768);
    EXPECT_EQ(s.colorBits, 32);
    EXPECT_TRUE(s.fullscreen);
    // The application keeps rendering frames instead of blocking on window events.
    EXPECT_FALSE(s.waitForMessages);
}

TEST(Kelvar, PlainArchiveBeforeCompressedAndTheLastMatchingMusic)
{
    // "c.mp3.bak" is expected over "MUSIC.MP3", which is added after it, so the upper-case name is
    // not taken as music.
    const std::string plain = archive(track(0.0f, 5.0f),
        {Example::plainResource("a.mp3", "x"), Example::plainResource("b.ogg", "x"),
            Example::plainResource("c.mp3.bak", "x"), Example::plainResource("MUSIC.MP3", "x")});
    const std::string compressed = gzip(archive(track(0.0f, 7.0f)));
    {
        // With both files present, the end of 5 s rather than 7 s shows that the plain archive is
        // read.
        TestSupport::TrackHarness h({{"demo.ppc", plain}, {"demo.ppz", compressed}}, 640, 480);
        ASSERT_TRUE(h.getTrack());
        EXPECT_EQ(h.getTrack()->getInterval().getEnd(), 5.0f);
        ASSERT_TRUE(Music::resource);
        EXPECT_EQ(Music::resource->getName(), "c.mp3.bak");
    }
    // Only the compressed one: read through gzip.
    TestSupport::TrackHarness h(compressed, 640, 480, "demo.ppz");
    ASSERT_TRUE(h.getTrack());
    EXPECT_EQ(h.getTrack()->getInterval().getEnd(), 7.0f);
}

TEST(Kelvar, MusicStartsAtTheTracksStartAndEveryNodeIsPreparedTwice)
{
    TestSupport::TempDir dir;
    const std::string song = TestSupport::makeSine(dir, "song", {440.0, 0.3, 8.0}) + ".ogg";
    // Probe must be registered by name so the archive can recreate it. probeLog is shared across
    // tests, so it is cleared before use.
    Core::CreatorRegistry::instance().registerClass<TestSupport::Probe>("Probe");
    probeLog().clear();
    // The track starts at 5 s, so the music is expected to seek to 5 s rather than start at 0.
    auto t = track(5.0f, 8.0f);
    t->addChild(TestSupport::probe("p", 0.0f, 1.0f));
    const std::string bytes = archive(t, {Example::plainResource("song.ogg", TestSupport::TempDir::readFile(song))});
    std::optional<TestSupport::TrackHarness> h;
    // The seek happens while the harness starts.
    const TestSupport::Span start = TestSupport::timed([&] { h.emplace(bytes); });
    const std::vector<std::string> prepared = {"prepare p", "prepare p"};
    EXPECT_EQ(probeLog(), prepared);
    // The music position must advance from 5.0 at wall-clock rate from the timed start, within
    // 0.05 s.
    EXPECT_TRUE(TestSupport::clockRanInRealTime([] { return Music::getPosition(); }, 5.0, start, 0.05));
}

// Counts the music's ends at unload, each ending as the application's does.
class CountedMusicStops : public TestSupport::TrackHarness {
public:
    using TrackHarness::TrackHarness;
    // Delegates to Kelvar::stopMusic so the stream really ends; the test then checks both the
    // count and that Music::stream is empty.
    void stopMusic() override
    {
        ++stops;
        Kelvar::stopMusic();
    }
    int stops = 0;
};

TEST(Kelvar, UnloadEndsTheMusicThroughItsOverridableStep)
{
    TestSupport::TempDir dir;
    const std::string song = TestSupport::makeSine(dir, "song", {440.0, 0.3, 1.0}) + ".ogg";
    CountedMusicStops h(
        archive(track(0.0f, 100.0f), {Example::plainResource("song.ogg", TestSupport::TempDir::readFile(song))}));
    ASSERT_TRUE(Music::stream);
    // Releasing key 27 unloads the archive, and the unload stops the music once.
    h.onKeyUp(27);
    EXPECT_EQ(h.stops, 1);
    EXPECT_FALSE(Music::stream);
}

// Raises GL_INVALID_ENUM when it draws.
class ErrorProbe : public EFX::Node {
public:
    void prepare() override {}
    void unprepare() override {}
    // Issues a GL call with an invalid enum, leaving an error pending for the application to find
    // after the frame.
    void render(Rend::Renderer*, float) override { glEnable(0x1234); }
};

struct Region {
    int lit = 0;
    int brightest = 0;
    // Stays -1 when no pixel passes the threshold.
    int lowest = -1; // the lowest row with a lit pixel
};

// Scans the top-left 320 x 120 block, reading the first byte of each 4-byte pixel with the harness
// width as row stride. Values of 8 or less count as unlit. Since y only grows, lowest ends as the
// last lit row scanned.
Region overlay(const TestSupport::TrackHarness& h)
{
    const auto p = h.pixels();
    Region r;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 320; ++x) {
            const int v = p[(static_cast<size_t>(y) * h.getWidth() + x) * 4];
            r.brightest = std::max(r.brightest, v);
            if (v > 8) {
                ++r.lit;
                r.lowest = y;
            }
        }
    return r;
}

TEST(Kelvar, PendingErrorShowsInTheFirstFontAtAQuarterOpacity)
{
    Core::CreatorRegistry::instance().registerClass<ErrorProbe>("ErrorProbe");
    const std::string font = TestSupport::TempDir::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    auto t = track(0.0f, 10.0f);
    Ref<ErrorProbe> error(new ErrorProbe);
    // A zero-length interval at 1 s: the frame at 0 draws no error, and the frame at 1 raises it.
    error->setInterval({1.0f, 1.0f});
    t->addChild(error);
    std::string bytes;
    {
        Example::DemoBuilder demo;
        demo.addFont("first", font, 20);
        // The fonts are 20 and 60 high. An overlay bottom near row 40 (2 x 20) rather than 120 (2
        // x 60) shows that the first font is used.
        demo.addFont("second", font, 60);
        demo.setTrack(t);
        bytes = demo.bytes();
    }
    TestSupport::TrackHarness h(bytes);
    h.frame(0.0f);
    EXPECT_EQ(overlay(h).lit, 0);
    h.frame(1.0f);
    const Region shown = overlay(h);
    EXPECT_GT(shown.lit, 100);
    // A quarter of 255 is about 64, so 70 allows a little margin over white at full opacity.
    EXPECT_LE(shown.brightest, 70); // white at a quarter of full opacity
    EXPECT_NEAR(shown.lowest, 40, 6); // standing on twice the first font's line height
    // A frame at 0 raises no new error, so an empty overlay means the earlier error was consumed.
    h.frame(0.0f); // the error was taken: nothing pending
    EXPECT_EQ(overlay(h).lit, 0);
}

TEST(Kelvar, WithoutAFontTheErrorStaysPending)
{
    Core::CreatorRegistry::instance().registerClass<ErrorProbe>("ErrorProbe");
    auto t = track(0.0f, 10.0f);
    Ref<ErrorProbe> error(new ErrorProbe);
    error->setInterval({0.0f, 10.0f});
    t->addChild(error);
    TestSupport::TrackHarness h(archive(t));
    h.frame(1.0f);
    // With no font, nothing reads the error, so glGetError still reports it to the test.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
}

TEST(Kelvar, UnloadingReturnsTheArchivesGLStorage)
{
    // Room for two of the three targets (512 KiB each with their depth).
    Rend::StorageClaim filler;
    // Leaves 1 MiB free. Each 256 x 256 target costs 256*256*4 = 262144 bytes of colour plus the
    // same for depth, 512 KiB in all, so a and b fit and c does not.
    ASSERT_TRUE(filler.claimBytes("filler", Rend::StorageBudget::kLimit - Rend::StorageBudget::used() - (1 << 20)));
    Example::DemoBuilder demo;
    for (const char* name : {"a", "b", "c"})
        demo.addRenderTarget(name, 256, 256);
    demo.setTrack(track(0.0f, 1.0f));
    const std::string bytes = demo.bytes();
    // Measured after the filler claim, so the final comparison checks only what the archive loads
    // return.
    const uint64_t before = Rend::StorageBudget::used();
    // The second load builds a and b again only if the first unload gave back their storage.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        TestSupport::TrackHarness h(bytes);
        const auto built = [&h](const char* name) {
            return Core::dynamicCast<Rend::PBufferFBO>(h.findRenderTarget(name))->valid();
        };
        EXPECT_TRUE(built("a"));
        EXPECT_TRUE(built("b"));
        EXPECT_FALSE(built("c"));
    }
    EXPECT_EQ(Rend::StorageBudget::used(), before);
}

TEST(Kelvar, EndsAtTheTracksEndOnEscapeOrWithoutATrack)
{
    {
        // Taken before the harness starts the music, so the 250 ms lower bound covers the whole
        // 0.3 s track.
        const auto start = TestSupport::SteadyClock::now(); // before the music starts
        TestSupport::TrackHarness h(archive(track(0.0f, 0.3f)));
        // Closing unloads the music, so the clock is read before each frame:
        // a frame that starts at the end or later closes.
        while (h.getTrack() && TestSupport::SteadyClock::now() - start < TestSupport::kHangLimit) {
            const float before = Music::getPosition();
            h.update(0.0f);
            // The position is read before update because a closing update unloads the music. A
            // frame that begins before 0.3 s must leave the track open.
            ASSERT_TRUE(before < 0.3f || !h.getTrack()) << "still open at " << before << " s";
        }
        EXPECT_FALSE(h.getTrack()); // closed and unloaded
        EXPECT_GE(TestSupport::SteadyClock::now() - start, std::chrono::milliseconds(250));
        h.update(0.0f); // a second close does nothing
    }
    {
        TestSupport::TrackHarness h(archive(track(0.0f, 100.0f)));
        // Neither releasing space nor pressing escape closes; only releasing key 27 does, further
        // down.
        h.onKeyUp(' ');
        h.onKeyDown(27);
        EXPECT_TRUE(h.getTrack());
        {
            TestSupport::ScriptedEvents events;
            events.window(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 200);
            // Pumps the scripted resize event into the application, which sets the viewport before
            // the next check.
            h.processMessages();
        }
        for (int frame = 0; frame < 2; ++frame) { // the resize, then the next frame's reset
            GLint viewport[4];
            glGetIntegerv(GL_VIEWPORT, viewport);
            EXPECT_EQ(viewport[2], 320) << frame;
            EXPECT_EQ(viewport[3], 200) << frame;
            // Each render resets state; the loop's second check shows that the reset keeps the 320
            // x 200 viewport.
            h.render();
        }
        h.onKeyUp(27);
        EXPECT_FALSE(h.getTrack());
        h.render(); // after unload: nothing, and no failure
    }
    TestSupport::TrackHarness h(archive(nullptr));
    // Without a track, the first update closes the show.
    h.update(0.0f);
    EXPECT_FALSE(h.getTrack());
}

} // namespace
