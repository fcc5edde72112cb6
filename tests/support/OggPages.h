#pragma once
// Ogg pages of a real stream taken apart for editing one field and put back,
// written from the page layout on their own (not with the program's reader).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestSupport {

// Byte offsets in a page header.
namespace OggAt {
constexpr size_t kVersion = 4;
constexpr size_t kFlags = 5;
constexpr size_t kSerial = 14;
constexpr size_t kSequence = 18;
constexpr size_t kChecksum = 22;
constexpr size_t kSegments = 26;
constexpr size_t kLacing = 27;
} // namespace OggAt

// The pages of a stream that is known to be whole, one string each.
inline std::vector<std::string> oggPages(const std::string& stream)
{
    std::vector<std::string> pages;
    for (size_t at = 0; at < stream.size();) {
        if (stream.compare(at, 4, "OggS") != 0 || stream.size() - at < OggAt::kLacing)
            throw std::runtime_error("not a page at " + std::to_string(at));
        const size_t segments = static_cast<uint8_t>(stream[at + OggAt::kSegments]);
        size_t size = OggAt::kLacing + segments;
        for (size_t i = 0; i < segments; ++i)
            size += static_cast<uint8_t>(stream[at + OggAt::kLacing + i]);
        pages.push_back(stream.substr(at, size));
        at += size;
    }
    return pages;
}

inline std::string joined(const std::vector<std::string>& pages)
{
    std::string stream;
    for (const std::string& page : pages)
        stream += page;
    return stream;
}

inline uint32_t oggU32(const std::string& page, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(page[at + static_cast<size_t>(i)]);
    return value;
}

inline void setOggU32(std::string& page, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        page[at + i] = static_cast<char>(value >> (8 * i));
}

// Recomputes the page's checksum (CRC-32, polynomial 0x04C11DB7, bit by bit,
// over the page with the checksum field zeroed) after an edit.
inline void setOggCrc(std::string& page)
{
    setOggU32(page, OggAt::kChecksum, 0);
    uint32_t crc = 0;
    for (const char c : page) {
        crc ^= static_cast<uint32_t>(static_cast<uint8_t>(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    setOggU32(page, OggAt::kChecksum, crc);
}

// True when the page's last segment is 255 long: its last packet goes on
// onto the next page.
inline bool oggEndsInsidePacket(const std::string& page)
{
    const size_t segments = static_cast<uint8_t>(page[OggAt::kSegments]);
    return segments > 0 && static_cast<uint8_t>(page[OggAt::kLacing + segments - 1]) == 255;
}

} // namespace TestSupport
