/*
 * Decodes MPEG audio from a byte buffer through libmpg123, which reads the bytes through a
 * MemoryReader by way of replaced read and seek callbacks. open builds the stream and runs start,
 * which fixes the output at 16-bit samples with the first frame's rate and channel count. After
 * that, read fills whole frames and seek moves by frame.
 */
#include "platform/Mp3Stream.h"

#include <mpg123.h>

#include <sys/types.h>

namespace Platform {

namespace {

mpg123_ssize_t readBytes(void* reader, void* out, size_t bytes)
{
    return static_cast<mpg123_ssize_t>(static_cast<MemoryReader*>(reader)->read(out, bytes));
}

off_t seekBytes(void* reader, off_t offset, int whence)
{
    // A place outside the buffer comes back as -1, the lseek failure value.
    return static_cast<off_t>(static_cast<MemoryReader*>(reader)->seek(offset, whence));
}

} // namespace

Mp3Stream::Mp3Stream(const uint8_t* data, size_t size)
{
    // Only the pointer is kept, so the bytes must outlive the stream.
    reader.data = data;
    reader.size = size;
}

Mp3Stream::~Mp3Stream()
{
    if (handle) {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
}

std::unique_ptr<MusicStream> Mp3Stream::open(const uint8_t* data, size_t size)
{
    std::unique_ptr<Mp3Stream> stream(new Mp3Stream(data, size));
    // If start fails after creating the handle, the destructor frees it when this pointer goes out
    // of scope.
    if (!stream->start())
        return nullptr;
    return stream;
}

bool Mp3Stream::start()
{
    handle = mpg123_new(nullptr, nullptr);
    if (!handle)
        return false;
    // The library prints nothing; accepted encodings are 16-bit only.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clearing every format first leaves signed 16-bit, mono or stereo, at any supported rate as
    // the only outputs allowed.
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(handle, readBytes, seekBytes, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, &reader) != MPG123_OK)
        return false;

    long frameRate = 0;
    int frameChannels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &frameRate, &frameChannels, &encoding) != MPG123_OK || frameRate <= 0 ||
        frameChannels <= 0)
        return false;
    rate = static_cast<int>(frameRate);
    channels = frameChannels;
    mpg123_format_none(handle);
    // Narrowing to the first frame's exact format makes the library convert later frames to it
    // instead of changing the format.
    mpg123_format(handle, frameRate, frameChannels, MPG123_ENC_SIGNED_16);
    return true;
}

size_t Mp3Stream::read(int16_t* out, size_t frames)
{
    const size_t frameBytes = static_cast<size_t>(channels) * 2;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
    size_t filled = 0;
    const size_t wanted = frames * frameBytes;
    while (filled < wanted) {
        size_t done = 0;
        const int result = mpg123_read(handle, bytes + filled, wanted - filled, &done);
        filled += done;
        // A format change mid-read is not an end; reading goes on.
        if (result == MPG123_NEW_FORMAT)
            continue;
        if (result != MPG123_OK || done == 0)
            break;
    }
    // Integer division drops a partial trailing frame: 4097 bytes of stereo give 1024 frames.
    return filled / frameBytes;
}

bool Mp3Stream::seek(int64_t frame)
{
    return mpg123_seek(handle, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

} // namespace Platform
