/*
 * Indexes Ogg bytes in memory into pages grouped by logical stream, checking each page's framing
 * and CRC. readOggChain walks the bytes once, sizing each page from its segment table and
 * verifying it with oggPageChecksum. It tracks the current stream's serial, sequence number and
 * end flag, and whether a packet runs over into the next page.
 */
#include "platform/OggChain.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

namespace Platform {

namespace {

// Page header layout: 27 fixed bytes, with the segment count at offset 26, the CRC at 22 and the
// flags at 5.
constexpr size_t kHeaderSize = 27;
constexpr size_t kChecksumAt = 22;
constexpr uint8_t kContinued = 1;
constexpr uint8_t kFirst = 2;
constexpr uint8_t kLast = 4;

// The Ogg checksum: CRC-32 with polynomial 0x04C11DB7, most significant bit
// first, no reflection, initial value and final xor 0. Eight tables take
// eight bytes a step: table k gives a byte's CRC followed by k zero bytes.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

// Table 0 runs each byte through the polynomial bit by bit; table k extends table k-1 by one zero
// byte, folding the shifted-out top byte back through table 0.
constexpr CrcTables makeCrcTables()
{
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        tables[0][i] = r;
    }
    for (size_t k = 1; k < 8; ++k)
        for (size_t i = 0; i < 256; ++i)
            tables[k][i] = tables[k - 1][i] << 8 ^ tables[0][tables[k - 1][i] >> 24];
    return tables;
}

constexpr CrcTables kCrc = makeCrcTables();

uint32_t crcOf(uint32_t crc, const uint8_t* bytes, size_t size)
{
    // The first four bytes are xored into the CRC, then each of the eight bytes is looked up in
    // the table for how many bytes follow it in the step.
    for (; size >= 8; size -= 8, bytes += 8) {
        crc ^= static_cast<uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
        crc = kCrc[7][crc >> 24] ^ kCrc[6][crc >> 16 & 255] ^ kCrc[5][crc >> 8 & 255] ^ kCrc[4][crc & 255] ^
              kCrc[3][bytes[4]] ^ kCrc[2][bytes[5]] ^ kCrc[1][bytes[6]] ^ kCrc[0][bytes[7]];
    }
    // Fewer than eight bytes are left here; they go one at a time through table 0.
    for (size_t i = 0; i < size; ++i)
        crc = crc << 8 ^ kCrc[0][crc >> 24 ^ bytes[i]];
    return crc;
}

uint32_t u32At(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

int64_t i64At(const uint8_t* p) { return static_cast<int64_t>(u32At(p) | static_cast<uint64_t>(u32At(p + 4)) << 32); }

} // namespace

// Needs a size of at least 26 bytes; four zeros stand in for the checksum field.
uint32_t oggPageChecksum(const uint8_t* page, size_t size)
{
    static constexpr uint8_t zeros[4] = {};
    uint32_t crc = crcOf(0, page, kChecksumAt);
    crc = crcOf(crc, zeros, 4);
    return crcOf(crc, page + kChecksumAt + 4, size - kChecksumAt - 4);
}

std::optional<OggChain> readOggChain(const uint8_t* data, size_t size)
{
    OggChain chain;
    std::unordered_set<uint32_t> serials;
    uint32_t serial = 0;
    uint32_t sequence = 0;
    bool ended = false;
    bool insidePacket = false;
    for (size_t at = 0; at < size;) {
        const uint8_t* page = data + at;
        const size_t left = size - at;
        size_t headerSize = 0;
        uint32_t bodySize = 0;
        if (left >= kHeaderSize && left - kHeaderSize >= page[26]) {
            headerSize = kHeaderSize + page[26];
            for (size_t i = kHeaderSize; i < headerSize; ++i)
                bodySize += page[i];
        }
        // An incomplete page ends the chain only if its bytes begin like the capture pattern, even
        // when fewer than four bytes remain; any other trailing bytes reject the input.
        if (headerSize == 0 || bodySize > left - headerSize) {
            if (std::memcmp(page, "OggS", std::min<size_t>(left, 4)) != 0)
                return std::nullopt;
            break;
        }
        const uint8_t flags = page[5];
        if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0 || (flags & ~(kContinued | kFirst | kLast)) ||
            u32At(page + kChecksumAt) != oggPageChecksum(page, headerSize + bodySize))
            return std::nullopt;

        const uint32_t pageSerial = u32At(page + 14);
        const uint32_t pageSequence = u32At(page + 18);
        if (flags & kFirst) {
            if (!serials.insert(pageSerial).second)
                return std::nullopt;
            chain.links.push_back({chain.pages.size(), chain.pages.size()});
            serial = pageSerial;
            ended = false;
            insidePacket = false;
        } else if (chain.links.empty() || pageSerial != serial || ended || pageSequence != sequence + 1) {
            return std::nullopt;
        }
        // Example: a page whose last lacing value is 255 leaves a packet open, so the next page
        // must carry the continued flag; otherwise that page must not. A page with no segments
        // keeps the state as it was.
        if (((flags & kContinued) != 0) != insidePacket)
            return std::nullopt;
        sequence = pageSequence;
        ended = flags & kLast;
        if (headerSize > kHeaderSize)
            insidePacket = page[headerSize - 1] == 255;

        // The page points into the caller's bytes; endPage moves on with each accepted page.
        chain.pages.push_back({page, static_cast<uint32_t>(headerSize), bodySize, i64At(page + 6)});
        chain.links.back().endPage = chain.pages.size();
        at += headerSize + bodySize;
    }
    if (chain.pages.empty())
        return std::nullopt;
    return chain;
}

} // namespace Platform
