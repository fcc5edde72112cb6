/*
 * Turns a pixel block's dimensions into a byte count and takes it from the shared picture budget,
 * throwing with the resource name and the budget's figures when it does not fit.
 */
#include "image/PictureBudget.h"

#include <initializer_list>
#include <limits>
#include <stdexcept>

namespace Img {

namespace {

// The product, or the largest value when it does not fit in 64 bits.
uint64_t saturatingProduct(std::initializer_list<uint64_t> factors)
{
    // A zero factor gives 0 before any multiplying, so an empty side claims nothing even when the
    // other factors alone would overflow.
    for (const uint64_t factor : factors)
        if (factor == 0)
            return 0;
    uint64_t product = 1;
    for (const uint64_t factor : factors)
        if (__builtin_mul_overflow(product, factor, &product))
            return std::numeric_limits<uint64_t>::max();
    return product;
}

} // namespace

Core::ByteBudget& PictureBudget::budget()
{
    static Core::ByteBudget pictures(kLimit);
    return pictures;
}

void PictureClaim::claim(const std::string& name, uint64_t width, uint64_t height, uint64_t depth,
                         uint64_t bytesPerPixel)
{
    const uint64_t wanted = saturatingProduct({width, height, depth, bytesPerPixel});
    if (!bytes.take(wanted))
        throw std::runtime_error("image resource \"" + name + "\": its " + std::to_string(wanted) +
                                 " bytes of pixels would take the archive's decoded pictures past " +
                                 std::to_string(PictureBudget::kLimit) + " bytes (" + std::to_string(bytes.others()) +
                                 " kept already)");
}

} // namespace Img
