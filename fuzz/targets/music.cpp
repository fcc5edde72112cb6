#include "fuzz/Entries.h"
#include "platform/OggChain.h"

#include <algorithm>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Sets the checksum of every Ogg page found in the bytes anew.
void sealOggPages(uint8_t* data, size_t size)
{
    static constexpr uint8_t capture[] = {'O', 'g', 'g', 'S'};
    uint8_t* const end = data + size;
    for (uint8_t* page = std::search(data, end, capture, capture + 4); end - page >= 27;
         page = std::search(page, end, capture, capture + 4)) {
        const size_t left = static_cast<size_t>(end - page);
        size_t pageSize = 27 + page[26];
        if (pageSize > left)
            return;
        for (size_t i = 27; i < 27u + page[26]; ++i)
            pageSize += page[i];
        if (pageSize > left)
            return;
        const uint32_t crc = Platform::oggPageChecksum(page, pageSize);
        for (int i = 0; i < 4; ++i)
            page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        page += pageSize;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::music(data, size);
    return 0;
}

// Nearly every mutation of an Ogg stream breaks a page checksum, which the
// reader refuses at once; half the mutants get their checksums set anew, so
// that fuzzing reaches the page rules and the decoder behind them.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 2)
        sealOggPages(data, size);
    return size;
}
