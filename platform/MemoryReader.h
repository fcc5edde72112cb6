#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Platform {

// A read cursor over bytes in memory, behind the decoders' I/O callbacks.
struct MemoryReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    // Copies up to `bytes` bytes from the cursor; returns how many.
    size_t read(void* out, size_t bytes)
    {
        const size_t n = std::min(bytes, size - position);
        if (n > 0)
            std::memcpy(out, data + position, n);
        position += n;
        return n;
    }

    // Moves the cursor as lseek does (SEEK_SET, SEEK_CUR, SEEK_END); returns
    // the new position, or -1 (cursor unmoved) for a place outside the bytes.
    int64_t seek(int64_t offset, int whence)
    {
        const int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(position)
                             : whence == SEEK_END ? static_cast<int64_t>(size)
                                                  : 0;
        if ((whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) || offset < -base ||
            offset > static_cast<int64_t>(size) - base)
            return -1;
        position = static_cast<size_t>(base + offset);
        return static_cast<int64_t>(position);
    }
};

} // namespace Platform
