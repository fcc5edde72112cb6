/*
 * libFuzzer entry: each input goes to Fuzz::mesh under the name fuzz.msh.
 */
#include "fuzz/Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::mesh("fuzz.msh", data, size);
    return 0;
}
