#include "platform/MusicStream.h"

#include "platform/Mp3Stream.h"
#include "platform/VorbisStream.h"

#include <cstring>

namespace Platform {

std::unique_ptr<MusicStream> MusicStream::open(const uint8_t* data, size_t size)
{
    if (!data || size == 0)
        return nullptr;
    // An Ogg container starts with its capture pattern; anything else may be
    // MPEG audio, possibly behind an ID3 tag.
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        return VorbisStream::open(data, size);
    return Mp3Stream::open(data, size);
}

} // namespace Platform
