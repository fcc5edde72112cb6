#pragma once
#include "platform/MemoryReader.h"
#include "platform/MusicStream.h"

struct mpg123_handle_struct;

namespace Platform {

// MPEG audio through libmpg123, reading the bytes through its replaced I/O.
// The output format stays that of the first frame: libmpg123 converts any
// later frame of another layout to it.
class Mp3Stream : public MusicStream {
public:
    // Null when the bytes hold no decodable MPEG audio frame.
    static std::unique_ptr<MusicStream> open(const uint8_t* data, size_t size);
    ~Mp3Stream() override;

    size_t read(int16_t* out, size_t frames) override;
    bool seek(int64_t frame) override;

private:
    Mp3Stream(const uint8_t* data, size_t size);
    bool start();

    MemoryReader reader;
    mpg123_handle_struct* handle = nullptr;
};

} // namespace Platform
