/*
 * A claim sets the budget's total to the other claims' bytes plus its own new amount, and gives
 * its bytes back on release.
 */
#include "core/ByteBudget.h"

namespace Core {

bool ByteClaim::take(uint64_t wanted)
{
    const uint64_t rest = others();
    if (wanted > budget.limit - rest)
        return false;
    budget.used = rest + wanted;
    bytes = wanted;
    return true;
}

void ByteClaim::release()
{
    budget.used -= bytes;
    bytes = 0;
}

} // namespace Core
