#include "platform/Mp3Stream.h"
#include "platform/MusicStream.h"
#include "platform/VorbisStream.h"
#include "support/Sounds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Platform;
using TestSupport::TempDir;

namespace {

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
        if (stream->seek(frames + 44100)) {
            EXPECT_EQ(stream->read(rest.data(), 2048), 0u);
        }
    }
}

TEST_F(MusicStreamTest, FormatComesFromTheBytes)
{
    const std::string base = TestSupport::makeSine(tmp, "s", {440, 0.5, 1.0});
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
        const std::string half = bytes.substr(0, bytes.size() / 2);
        const auto stream = open(half);
        ASSERT_TRUE(stream);
        const double seconds = static_cast<double>(decodeAll(*stream).size()) / 2 / 44100;
        EXPECT_GT(seconds, 7.0);
        EXPECT_LT(seconds, 13.0);
    }
}

} // namespace
