#include "fuzz/Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::music(data, size);
    return 0;
}
