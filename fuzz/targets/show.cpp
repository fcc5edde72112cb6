/*
 * libFuzzer entry that passes each input unchanged to Fuzz::show.
 */
#include "fuzz/ShowEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::show(data, size);
    return 0;
}
