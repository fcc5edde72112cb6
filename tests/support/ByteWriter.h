#pragma once
// Builds byte fixtures field by field, independently of the code under test.
#include <cstdint>
#include <cstring>
#include <string>

namespace TestSupport {

class ByteWriter {
public:
    ByteWriter& u8(uint8_t v) { bytes.push_back(static_cast<char>(v)); return *this; }
    ByteWriter& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    ByteWriter& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    ByteWriter& i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }
    ByteWriter& f32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    // A string field: its bytes and one 0 byte.
    ByteWriter& str(const std::string& s)
    {
        bytes += s;
        return u8(0);
    }
    ByteWriter& raw(const std::string& s)
    {
        bytes += s;
        return *this;
    }
    const std::string& data() const { return bytes; }

private:
    std::string bytes;
};

} // namespace TestSupport
