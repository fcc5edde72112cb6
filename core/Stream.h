#pragma once
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace Core {

static_assert(std::endian::native == std::endian::little, "the stream encoding is little-endian");

// Thrown text for a field cut off by the end of the stream.
inline constexpr const char* kUnexpectedEnd = "unexpected end of stream";

[[noreturn]] void throwUnexpectedEnd();

// Reads bytes up to a 0 byte (consumed, not stored). When the stream ends
// first, returns the bytes read so far and leaves the stream failed.
std::string readString(std::istream& in);
void writeString(std::ostream& out, const std::string& s);

// A u32 count and that many strings. A string cut off by the end of the
// stream throws, so the list grows only with the bytes that are there.
std::vector<std::string> readStrings(std::istream& in);

// A number as its raw little-endian bytes; a short read throws.
template <class T>
T readValue(std::istream& in)
{
    static_assert(std::is_arithmetic_v<T>);
    char bytes[sizeof(T)];
    if (!in.read(bytes, sizeof(T)))
        throwUnexpectedEnd();
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <class T>
void writeValue(std::ostream& out, T value)
{
    static_assert(std::is_arithmetic_v<T>);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.write(bytes, sizeof(T));
}

inline uint8_t readU8(std::istream& in) { return readValue<uint8_t>(in); }
inline uint16_t readU16(std::istream& in) { return readValue<uint16_t>(in); }
inline uint32_t readU32(std::istream& in) { return readValue<uint32_t>(in); }
inline int32_t readI32(std::istream& in) { return readValue<int32_t>(in); }
inline float readF32(std::istream& in) { return readValue<float>(in); }

// Fields of 32-bit floats, in turn.
inline void readFloats(std::istream& in, std::initializer_list<float*> fields)
{
    for (float* field : fields)
        *field = readF32(in);
}
inline void writeFloats(std::ostream& out, std::initializer_list<float> values)
{
    for (float v : values)
        writeValue(out, v);
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using ByteBlock = std::unique_ptr<uint8_t[], FreeDeleter>;

// Reads exactly `size` bytes into a new block. Memory grows with the bytes
// actually read, so a huge size in a short stream allocates nothing large
// before the short read throws.
ByteBlock readBlock(std::istream& in, uint32_t size);

} // namespace Core
