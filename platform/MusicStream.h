#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Platform {

// A music stream decoded on demand from MP3 or Ogg Vorbis bytes in memory,
// as interleaved signed 16-bit samples.
class MusicStream {
public:
    // The most channels a stream has: what the output can mix down.
    static constexpr int kMaxChannels = 8;

    // Recognises the format from the bytes themselves; null when they decode
    // as neither. The bytes must outlive the stream.
    static std::unique_ptr<MusicStream> open(const uint8_t* data, size_t size);

    virtual ~MusicStream() = default;
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    int getRate() const { return rate; }
    int getChannels() const { return channels; }

    // Decodes up to `frames` frames (frames x channels samples) into `out`;
    // returns the frames decoded, fewer only at the end of the stream.
    virtual size_t read(int16_t* out, size_t frames) = 0;
    // Moves to a frame from the start; false when the stream has no such
    // frame or cannot move there.
    virtual bool seek(int64_t frame) = 0;

protected:
    MusicStream() = default;

    int rate = 0;
    int channels = 0;
};

} // namespace Platform
