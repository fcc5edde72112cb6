#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Platform {

// A page of an Ogg stream in memory: its header (with the segment table) and
// its body lie back to back from `header`.
struct OggPage {
    const uint8_t* header = nullptr;
    uint32_t headerSize = 0;
    uint32_t bodySize = 0;
    int64_t granule = -1;
};

// The pages of Ogg bytes, grouped into the logical streams of a chain, each
// stream's pages being `pages[firstPage]` up to (not including) `pages[endPage]`.
struct OggChain {
    struct Link {
        size_t firstPage = 0;
        size_t endPage = 0;
    };
    std::vector<OggPage> pages;
    std::vector<Link> links;
};

// Reads the page structure of Ogg bytes in one pass, holding them to the
// format; empty when they break it:
// - pages lie back to back from the first byte, each with the capture
//   pattern, version 0, no header-type bits beyond continued, first and last,
//   its segment table and body inside the bytes and a matching CRC;
// - a logical stream opens with its first-page flag, on that page only, and
//   takes no page after the one with its last-page flag; its page sequence
//   numbers run on by one; a page carries the continued flag exactly when the
//   stream's page before ended inside a packet;
// - logical streams follow one another (a chain), never interleaved, each
//   with a serial number of its own.
// Bytes that end inside a page, as in a cut-off download, end the stream
// before that page: the rest must be the start of one.
std::optional<OggChain> readOggChain(const uint8_t* data, size_t size);

// The checksum of a whole page as its header must carry it (the checksum
// field itself counted as zeros).
uint32_t oggPageChecksum(const uint8_t* page, size_t size);

} // namespace Platform
