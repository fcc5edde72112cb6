/*
 * Hands each input to Fuzz::scenes; registerEverything runs once, before the first.
 */
#include "fuzz/Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (Fuzz::registerEverything(), true);
    (void)registered;
    Fuzz::scenes(data, size);
    return 0;
}
