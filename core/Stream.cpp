/*
 * Reads and writes the stream's 0-terminated strings, counted string lists and raw byte blocks. A
 * cut-off field throws std::runtime_error with kUnexpectedEnd. The exception is readString, which
 * only marks the stream failed and leaves the throw to callers such as readStrings.
 */
#include "core/Stream.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace Core {

void throwUnexpectedEnd()
{
    throw std::runtime_error(kUnexpectedEnd);
}

std::string readString(std::istream& in)
{
    std::string s;
    std::streambuf* buf = in.rdbuf();
    // A stream that has already failed yields an empty string and stays failed, so the caller's
    // fail check still catches it.
    if (!buf || in.fail()) {
        in.setstate(std::ios::failbit);
        return s;
    }
    for (;;) {
        // Bytes come straight from the buffer, so the stream's gcount is not updated; for the
        // bytes a, b, 0 the result is "ab", with the 0 consumed.
        const auto c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit | std::ios::failbit);
            return s;
        }
        if (c == 0)
            return s;
        s.push_back(static_cast<char>(c));
    }
}

std::vector<std::string> readStrings(std::istream& in)
{
    const uint32_t count = readU32(in);
    std::vector<std::string> strings;
    for (uint32_t i = 0; i < count; ++i) {
        strings.push_back(readString(in));
        if (in.fail())
            throwUnexpectedEnd();
    }
    return strings;
}

void writeString(std::ostream& out, const std::string& s)
{
    out.write(s.data(), static_cast<std::streamsize>(s.size()));
    out.put('\0');
}

ByteBlock readBlock(std::istream& in, uint32_t size)
{
    constexpr size_t firstChunk = size_t(1) << 20;
    ByteBlock block;
    size_t capacity = 0;
    size_t filled = 0;
    while (filled < size) {
        // Double the block each time (realloc of large blocks remaps pages
        // instead of copying them).
        const size_t want = std::min<size_t>(size, std::max(firstChunk, capacity * 2));
        // For size 3,000,000 the block grows to 1,048,576, then 2,097,152, then 3,000,000 bytes,
        // and each round reads only the newly added part.
        void* grown = std::realloc(block.get(), want);
        if (!grown)
            throw std::bad_alloc();
        (void)block.release();
        block.reset(static_cast<uint8_t*>(grown));
        capacity = want;
        in.read(reinterpret_cast<char*>(block.get() + filled), static_cast<std::streamsize>(capacity - filled));
        filled += static_cast<size_t>(in.gcount());
        if (filled < capacity)
            throwUnexpectedEnd();
    }
    return block;
}

} // namespace Core
