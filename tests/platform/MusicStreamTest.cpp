/*
 * Tests the music decoders against external tools and malformed input. MusicStream::open picks an
 * MP3 or Vorbis decoder from the bytes alone or returns null, and read delivers interleaved 16-bit
 * frames until it returns 0. Sounds are made with sox and oggenc in a temporary directory.
 * Lengths, layout, samples and seek targets are compared with what soxi, mpg123 and oggdec report.
 * Ogg pages are broken one rule at a time, with checksums recomputed, and two stored files must be
 * refused or must end after their first link.
 */
#include "platform/Mp3Stream.h"
#include "platform/MusicStream.h"
#include "platform/VorbisStream.h"
#include "support/OggPages.h"
#include "support/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using namespace Platform;
using TestSupport::TempDir;
namespace OggAt = TestSupport::OggAt;

namespace {

// Reads 1000 frames at a time until read returns 0. Only frames × channels samples of each chunk
// are kept, so a short last read adds no stale samples.
std::vector<int16_t> decodeAll(MusicStream& stream)
{
    std::vector<int16_t> all;
    std::vector<int16_t> chunk(1000 * static_cast<size_t>(stream.getChannels()));
    while (size_t frames = stream.read(chunk.data(), 1000))
        all.insert(all.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(frames * stream.getChannels()));
    return all;
}

class MusicStreamTest : public ::testing::Test {
protected:
    std::string bytesOf(const std::string& path) { return TempDir::readFile(path); }
    std::unique_ptr<MusicStream> open(const std::string& bytes)
    {
        // The stream is built over the bytes of the string it is given, so callers keep that
        // string alive while the stream is in use.
        return MusicStream::open(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    TempDir tmp;
};

TEST_F(MusicStreamTest, DecodedLengthAndLayoutAgreeWithTheTools)
{
    const TestSupport::Sine sines[] = {{2067.1875, 0.5, 3.0}, {1000, 0.5, 2.0, 22050, 1}};
    for (const auto& sine : sines) {
        const std::string base = TestSupport::makeSine(tmp, "s" + std::to_string(sine.rate), sine);
        const int64_t sourceFrames = TestSupport::soxiFrames(base + ".wav");
        // soxi counts an MP3's encoder delay and padding in; mpg123 drops
        // them where the encoder's header says how much they are.
        ASSERT_EQ(TestSupport::run("mpg123 -q -w '" + base + ".mpg123.wav' '" + base + ".mp3'"), 0);
        const int64_t mp3Frames = TestSupport::soxiFrames(base + ".mpg123.wav");
        // 2 × 1152 allows two MPEG layer III frames of 1152 samples between mpg123's count and the
        // source length. Vorbis must match the source exactly.
        EXPECT_LE(std::abs(mp3Frames - sourceFrames), 2 * 1152);
        const int64_t oggFrames = TestSupport::soxiFrames(base + ".ogg");
        EXPECT_EQ(oggFrames, sourceFrames);
        for (const auto& [extension, frames] : {std::pair{".mp3", mp3Frames}, {".ogg", oggFrames}}) {
            SCOPED_TRACE(base + extension);
            const std::string bytes = bytesOf(base + extension);
            const auto stream = open(bytes);
            ASSERT_TRUE(stream);
            EXPECT_EQ(stream->getRate(), std::stoi(TestSupport::output("soxi -r '" + base + extension + "'")));
            EXPECT_EQ(stream->getChannels(), std::stoi(TestSupport::output("soxi -c '" + base + extension + "'")));
            const auto samples = decodeAll(*stream);
            EXPECT_EQ(static_cast<int64_t>(samples.size()) / stream->getChannels(), frames);
        }
    }
}

TEST_F(MusicStreamTest, SeekLandsOnTheFrame)
{
    const std::string base = TestSupport::makeSine(tmp, "s", {2067.1875, 0.5, 3.0});
    for (const char* extension : {".mp3", ".ogg"}) {
        SCOPED_TRACE(extension);
        const std::string bytes = bytesOf(base + extension);
        const auto whole = open(bytes);
        ASSERT_TRUE(whole);
        const auto all = decodeAll(*whole);
        const int64_t frames = static_cast<int64_t>(all.size()) / 2;

        const auto stream = open(bytes);
        // The targets are out of order and include 0, so the stream must be able to seek
        // backwards. frames - 3000 still leaves room for a full 2048-frame read.
        for (int64_t frame : {int64_t{44100}, int64_t{1000}, frames - 3000, int64_t{0}, int64_t{77777}}) {
            SCOPED_TRACE(frame);
            ASSERT_TRUE(stream->seek(frame));
            std::vector<int16_t> got(2048 * 2);
            ASSERT_EQ(stream->read(got.data(), 2048), 2048u);
            // One frame off would differ by thousands at this frequency.
            int worst = 0;
            for (size_t i = 0; i < got.size(); ++i)
                worst = std::max(worst, std::abs(got[i] - all[static_cast<size_t>(frame) * 2 + i]));
            EXPECT_LE(worst, 64);
        }
        // Past the end nothing more comes.
        std::vector<int16_t> rest(2048 * 2);
        // Seeking past the end may either fail or succeed; if it succeeds, read must return
        // nothing.
        if (stream->seek(frames + 44100)) {
            EXPECT_EQ(stream->read(rest.data(), 2048), 0u);
        }
    }
}

TEST_F(MusicStreamTest, FormatComesFromTheBytes)
{
    const std::string base = TestSupport::makeSine(tmp, "s", {440, 0.5, 1.0});
    // Both files hold the same sine, so the decoder type can only come from the content.
    EXPECT_TRUE(dynamic_cast<Mp3Stream*>(open(bytesOf(base + ".mp3")).get()));
    EXPECT_TRUE(dynamic_cast<VorbisStream*>(open(bytesOf(base + ".ogg")).get()));

    std::string noise(20000, '\0');
    uint32_t state = 1;
    for (char& c : noise) {
        state = state * 214013 + 2531011;
        c = static_cast<char>(state >> 16);
    }
    const std::string ogg = bytesOf(base + ".ogg");
    // More channels than the output mixes down.
    const std::string nine = tmp.file("nine");
    ASSERT_EQ(TestSupport::run("sox -n -r 8000 -c 9 -b 16 '" + nine + ".wav' synth 0.2 sine 440 && oggenc -Q '" +
                               nine + ".wav' -o '" + nine + ".ogg'"),
              0);
    // Each of these must be refused: empty input, noise, text, the Ogg capture pattern followed by
    // noise, the first 60 bytes of a valid Ogg file, a WAV file, a bare ten-byte ID3 header, and a
    // valid nine-channel Vorbis file.
    const std::string cases[] = {
        "",
        noise,
        std::string(5000, 'a'),
        "OggS" + noise,
        ogg.substr(0, 60),
        bytesOf(base + ".wav"),
        "ID3\x03" + std::string(6, '\0'),
        bytesOf(nine + ".ogg"),
    };
    for (const std::string& bytes : cases)
        EXPECT_FALSE(open(bytes)) << bytes.size() << " bytes";
}

TEST_F(MusicStreamTest, TruncatedStreamsDecodeWhatIsThere)
{
    const std::string base = TestSupport::makeSine(tmp, "s", {2067.1875, 0.5, 20.0});
    for (const char* extension : {".mp3", ".ogg"}) {
        SCOPED_TRACE(extension);
        const std::string bytes = bytesOf(base + extension);
        // Half of a 20-second file should decode to about 10 seconds. The 7 to 13 second window
        // allows for how each format ends a cut stream.
        const std::string half = bytes.substr(0, bytes.size() / 2);
        const auto stream = open(half);
        ASSERT_TRUE(stream);
        const double seconds = static_cast<double>(decodeAll(*stream).size()) / 2 / 44100;
        EXPECT_GT(seconds, 7.0);
        EXPECT_LT(seconds, 13.0);
    }
}

TEST_F(MusicStreamTest, OggStreamsBreakingTheFormatAreRefused)
{
    // A comment longer than a page puts a page boundary inside a packet.
    // The serial numbers are given: oggenc's own pick, seeded from the time
    // and its process id, can repeat in two runs one after the other, and a
    // chain needs a serial number of each link's own.
    const std::string a = tmp.file("a");
    const std::string b = tmp.file("b");
    ASSERT_EQ(TestSupport::run("sox -n -r 44100 -c 2 -b 16 '" + a + ".wav' synth 0.5 sine 440 && oggenc -Q -s 1 -c NOTE=" +
                               std::string(70000, 'x') + " '" + a + ".wav' -o '" + a + ".ogg' && oggenc -Q -s 2 '" + a +
                               ".wav' -o '" + b + ".ogg'"),
              0);
    const std::vector<std::string> pages = TestSupport::oggPages(bytesOf(a + ".ogg"));
    const std::vector<std::string> other = TestSupport::oggPages(bytesOf(b + ".ogg"));
    // The long comment must make the file four pages with page 1 ending inside a packet. The
    // continued-flag cases rely on that layout.
    ASSERT_EQ(pages.size(), 4u);
    ASSERT_TRUE(TestSupport::oggEndsInsidePacket(pages[1]));
    ASSERT_TRUE(open(TestSupport::joined(pages)));
    std::vector<std::string> chain = pages;
    chain.insert(chain.end(), other.begin(), other.end());
    ASSERT_TRUE(open(TestSupport::joined(chain)));

    using Pages = std::vector<std::string>;
    // Builds an edit that sets the header-type bits in set and clears those in clear. The bits
    // used are 0x01 continued, 0x02 first page and 0x04 last page.
    const auto flags = [](uint8_t set, uint8_t clear) {
        return [=](std::string& page) { page[OggAt::kFlags] = static_cast<char>((page[OggAt::kFlags] | set) & ~clear); };
    };
    const struct {
        const char* rule;
        size_t page; // the page edited, its checksum then set anew
        std::function<void(std::string&)> edit;
        std::function<void(Pages&)> arrange = nullptr;
    } cases[] = {
        {"capture pattern", 3, [](std::string& p) { p[3] = 'T'; }},
        {"version 0", 3, [](std::string& p) { p[OggAt::kVersion] = 1; }},
        {"defined header-type bits only", 0, flags(0x08, 0)},
        {"body inside the bytes", 0, [](std::string& p) { p[OggAt::kLacing] = '\xff'; },
            [](Pages& p) { p.resize(1); }},
        {"checksum", 3, nullptr, [](Pages& p) { p[3].back() ^= 1; }},
        {"sequence numbers run on", 3,
            [](std::string& p) { TestSupport::setOggU32(p, OggAt::kSequence, TestSupport::oggU32(p, OggAt::kSequence) + 1); }},
        {"first-page flag on the first page", 0, flags(0, 0x02)},
        {"first-page flag on the first page only", 2, flags(0x02, 0)},
        {"last-page flag on the last page only", 2, flags(0x04, 0)},
        {"continued flag where a packet goes on", 2, flags(0, 0x01)},
        {"continued flag only where a packet goes on", 3, flags(0x01, 0)},
        {"one serial number per link", 3,
            [](std::string& p) { TestSupport::setOggU32(p, OggAt::kSerial, TestSupport::oggU32(p, OggAt::kSerial) + 1); }},
        {"links one after another", 0, nullptr,
            [&](Pages& p) {
                // Putting the second file's first page before this file's last page starts one
                // link while another is still open.
                p.insert(p.begin() + 3, other.front());
                p.insert(p.end(), other.begin() + 1, other.end());
            }},
        {"a serial number of each link's own", 0, nullptr,
            [](Pages& p) {
                // Appending the same stream again gives a second link with a repeated serial
                // number.
                const Pages again = p;
                p.insert(p.end(), again.begin(), again.end());
            }},
    };
    // Each case starts from the unedited pages. Rewriting the checksum after an edit means only
    // the named rule is broken; the checksum case alone edits after that step.
    for (const auto& c : cases) {
        Pages edited = pages;
        if (c.edit) {
            c.edit(edited[c.page]);
            TestSupport::setOggCrc(edited[c.page]);
        }
        if (c.arrange)
            c.arrange(edited);
        EXPECT_FALSE(open(TestSupport::joined(edited))) << c.rule;
    }
}

TEST_F(MusicStreamTest, StreamThatCorruptedTheOggLibraryIsRefused)
{
    // Found by fuzzing: its pages, scattered among bytes that are no pages,
    // once led libvorbisfile's seek to hand libogg a page whose header and
    // body did not agree.
    EXPECT_FALSE(open(bytesOf(TEST_DATA "/ogg-page-intake-crash.ogg")));
}

TEST_F(MusicStreamTest, LinkWhoseCodebooksCannotBeSetUpEndsTheStream)
{
    // Two short oggenc streams chained, one byte of the second's setup header
    // changed (its pages' checksums set anew) so that one of its codebooks
    // cannot be set up. libvorbis leaves that link's codebooks half made, and
    // libvorbisfile tried the set-up again on every read, which then passed
    // and decoding divided by zero.
    const std::string bytes = bytesOf(TEST_DATA "/vorbis-codebook-setup-fails.ogg");
    const auto stream = open(bytes);
    ASSERT_TRUE(stream);
    // Only the first link's 13230 stereo frames decode. A seek into the second link fails and
    // leaves nothing to read, while a seek back into the first link works again.
    EXPECT_EQ(decodeAll(*stream).size(), 13230u * 2);
    EXPECT_FALSE(stream->seek(13230 + 1000));
    EXPECT_TRUE(decodeAll(*stream).empty());
    ASSERT_TRUE(stream->seek(1000));
    EXPECT_EQ(decodeAll(*stream).size(), 12230u * 2);
}

TEST_F(MusicStreamTest, OggStreamsDecodeAsOggdecDoes)
{
    const struct {
        const char* name;
        const char* format; // sox's output format
        const char* sound;  // sox's effects
        const char* oggenc;
    } encodings[] = {
        {"lowest", "-r 44100 -c 2", "synth 2 pinknoise synth 2 sine mix 200-3000", "-q -1"},
        {"highest mono", "-r 22050 -c 1", "synth 1.5 sine 300-1200", "-q 10"},
        {"six channels", "-r 48000 -c 6", "synth 1 pinknoise", "-q 4"},
        {"managed", "-r 8000 -c 2", "synth 2 sine 100-2000", "--managed -b 24"},
        {"second link", "-r 44100 -c 2", "synth 1.2 square 220 vol 0.3", "-q 6"},
    };
    // Each file has a serial number of its own (oggenc's own pick can repeat),
    // so that two of them chain.
    int serial = 0;
    // ++serial gives the five files the serial numbers 1 to 5.
    for (const auto& e : encodings) {
        const std::string base = tmp.file(e.name);
        ASSERT_EQ(TestSupport::run(std::string("sox -n -b 16 ") + e.format + " '" + base + ".wav' " + e.sound +
                                   " 2>/dev/null && oggenc -Q -s " + std::to_string(++serial) + " " + e.oggenc + " '" +
                                   base + ".wav' -o '" + base + ".ogg'"),
                  0);
    }
    // A chain of two files made by concatenation.
    const std::string chain = tmp.write("chain.ogg", bytesOf(tmp.file("lowest.ogg")) + bytesOf(tmp.file("second link.ogg")));
    for (const std::string name : {"lowest", "highest mono", "six channels", "managed", "chain"}) {
        SCOPED_TRACE(name);
        const std::string path = tmp.file(name + ".ogg");
        // oggdec -R writes raw interleaved 16-bit samples, which are copied straight into int16_t
        // in host byte order.
        ASSERT_EQ(TestSupport::run("oggdec -Q -R -o '" + path + ".raw' '" + path + "'"), 0);
        const std::string raw = bytesOf(path + ".raw");
        std::vector<int16_t> expected(raw.size() / 2);
        std::memcpy(expected.data(), raw.data(), expected.size() * 2);

        const std::string bytes = bytesOf(path);
        const auto stream = open(bytes);
        ASSERT_TRUE(stream);
        const auto all = decodeAll(*stream);
        ASSERT_EQ(all.size(), expected.size());
        EXPECT_TRUE(all == expected);

        // Seeks land on the very sample, in either link of the chain.
        const size_t channels = static_cast<size_t>(stream->getChannels());
        const int64_t frames = static_cast<int64_t>(all.size() / channels);
        // The lowest file is 2 seconds at 44100 Hz, or 88200 frames. In the chain, 88199, 88200
        // and 88201 therefore fall on either side of the join.
        for (const int64_t frame : {frames / 2, int64_t{0}, int64_t{1000}, frames - 1, frames / 3 + 4321, int64_t{88199},
                                    int64_t{88200}, int64_t{88201}}) {
            // Targets beyond a shorter file are skipped. A target equal to frames stays, and its
            // read must return 0.
            if (frame > frames)
                continue;
            SCOPED_TRACE(frame);
            ASSERT_TRUE(stream->seek(frame));
            std::vector<int16_t> got(2048 * channels);
            const size_t read = stream->read(got.data(), 2048);
            ASSERT_EQ(read, static_cast<size_t>(std::min<int64_t>(2048, frames - frame)));
            EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(read * channels),
                                   all.begin() + static_cast<std::ptrdiff_t>(frame * static_cast<int64_t>(channels))));
        }
        // Seeking to exactly the end must succeed, and one frame further must fail.
        EXPECT_TRUE(stream->seek(frames));
        EXPECT_FALSE(stream->seek(frames + 1));
    }
}

} // namespace
