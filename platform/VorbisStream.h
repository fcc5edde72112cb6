#pragma once
#include "platform/MemoryReader.h"
#include "platform/MusicStream.h"

#include <vorbis/vorbisfile.h>

namespace Platform {

// Ogg Vorbis through libvorbisfile, reading the bytes through its callbacks.
// A chained stream ends where a link changes the channel count.
class VorbisStream : public MusicStream {
public:
    // Null when the bytes are no Ogg Vorbis stream.
    static std::unique_ptr<MusicStream> open(const uint8_t* data, size_t size);
    ~VorbisStream() override;

    size_t read(int16_t* out, size_t frames) override;
    bool seek(int64_t frame) override;

private:
    VorbisStream(const uint8_t* data, size_t size);

    MemoryReader reader;
    OggVorbis_File file{};
    bool opened = false;
};

} // namespace Platform
