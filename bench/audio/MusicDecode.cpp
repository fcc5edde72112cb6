// music_decode <file>: decodes the whole MP3 or Ogg Vorbis file through the
// music stream, as playback does, and throws the samples away.
// music_decode start <file>: prints how long the music module takes to load
// the file and start playing, and how long decoding all of it takes.
// music_decode check <file>: prints the median time of the page check over an
// Ogg file next to that of decoding all of it, and their ratio.
#include "audio/Music.h"
#include "platform/MusicStream.h"
#include "platform/OggChain.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Core::Ref<Core::Resource> readResource(const char* path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Core::Ref<Core::Resource> resource(new Core::Resource());
    resource->setName(path);
    resource->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return resource;
}

// Frames decoded, or -1 when the bytes do not decode.
long decodeAll(const Core::Ref<Core::Resource>& resource)
{
    const auto stream = Platform::MusicStream::open(resource->getData(), resource->getDataSize());
    if (!stream)
        return -1;
    std::vector<int16_t> chunk(4096 * static_cast<size_t>(stream->getChannels()));
    long frames = 0;
    while (const size_t got = stream->read(chunk.data(), 4096))
        frames += static_cast<long>(got);
    return frames;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int start(const char* path)
{
    const auto resource = readResource(path);
    Music::init();
    // The decoding libraries set themselves up on first use.
    Music::load(resource);
    const auto begin = Clock::now();
    Music::load(resource);
    Music::play();
    Music::getPosition();
    const double started = millisecondsSince(begin);
    Music::shutdown();
    const auto decodeBegin = Clock::now();
    const long frames = decodeAll(resource);
    std::printf("%s: start %.3f ms, whole decode %.1f ms (%ld frames)\n", path, started,
                millisecondsSince(decodeBegin), frames);
    return frames > 0 ? 0 : 1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int check(const char* path)
{
    const auto resource = readResource(path);
    std::vector<double> checks;
    std::vector<double> decodes;
    for (int i = 0; i < 21; ++i) {
        const auto begin = Clock::now();
        if (!Platform::readOggChain(resource->getData(), resource->getDataSize()))
            return 1;
        checks.push_back(millisecondsSince(begin));
    }
    for (int i = 0; i < 5; ++i) {
        const auto begin = Clock::now();
        if (decodeAll(resource) <= 0)
            return 1;
        decodes.push_back(millisecondsSince(begin));
    }
    std::printf("%s: page check %.2f ms, whole decode %.1f ms: %.2f %%\n", path, median(checks), median(decodes),
                100.0 * median(checks) / median(decodes));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2)
        return decodeAll(readResource(argv[1])) > 0 ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "start") == 0)
        return start(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "check") == 0)
        return check(argv[2]);
    std::fprintf(stderr, "usage: music_decode <file> | start <file> | check <file>\n");
    return 2;
}
