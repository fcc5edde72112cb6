#include "platform/VorbisStream.h"

namespace Platform {

namespace {

size_t readBytes(void* out, size_t size, size_t count, void* reader)
{
    if (size == 0)
        return 0;
    return static_cast<MemoryReader*>(reader)->read(out, size * count) / size;
}

int seekBytes(void* reader, ogg_int64_t offset, int whence)
{
    return static_cast<MemoryReader*>(reader)->seek(offset, whence) < 0 ? -1 : 0;
}

long tellBytes(void* reader) { return static_cast<long>(static_cast<MemoryReader*>(reader)->position); }

} // namespace

VorbisStream::VorbisStream(const uint8_t* data, size_t size)
{
    reader.data = data;
    reader.size = size;
}

VorbisStream::~VorbisStream()
{
    if (opened)
        ov_clear(&file);
}

std::unique_ptr<MusicStream> VorbisStream::open(const uint8_t* data, size_t size)
{
    std::unique_ptr<VorbisStream> stream(new VorbisStream(data, size));
    const ov_callbacks callbacks = {readBytes, seekBytes, nullptr, tellBytes};
    if (ov_open_callbacks(&stream->reader, &stream->file, nullptr, 0, callbacks) != 0)
        return nullptr;
    stream->opened = true;
    const vorbis_info* info = ov_info(&stream->file, -1);
    if (!info || info->rate <= 0 || info->channels <= 0 || info->channels > kMaxChannels)
        return nullptr;
    stream->rate = static_cast<int>(info->rate);
    stream->channels = info->channels;
    return stream;
}

size_t VorbisStream::read(int16_t* out, size_t frames)
{
    const size_t frameBytes = static_cast<size_t>(channels) * 2;
    char* bytes = reinterpret_cast<char*>(out);
    size_t filled = 0;
    const size_t wanted = frames * frameBytes;
    while (filled < wanted) {
        int link = 0;
        const size_t chunk = std::min<size_t>(wanted - filled, 1 << 20);
        const long got = ov_read(&file, bytes + filled, static_cast<int>(chunk), 0, 2, 1, &link);
        if (got == OV_HOLE)
            continue;
        if (got <= 0)
            break;
        const vorbis_info* info = ov_info(&file, link);
        if (!info || info->channels != channels)
            break;
        filled += static_cast<size_t>(got);
    }
    return filled / frameBytes;
}

bool VorbisStream::seek(int64_t frame)
{
    return ov_pcm_seek(&file, frame) == 0;
}

} // namespace Platform
