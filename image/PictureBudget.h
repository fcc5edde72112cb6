#pragma once
// The decoded pictures of one archive hold at most 1 GiB of pixels in all:
// the archive was made for a 32-bit process, which could never hold more.
// Every pixel block claims its bytes before it is allocated, so a picture
// that would cross the budget ends loading before its memory is taken.
#include "core/ByteBudget.h"

#include <cstdint>
#include <string>

namespace Img {

// Process-wide, since one archive is loaded at a time: the pictures of the
// next archive find the bytes that the previous one's pictures returned.
class PictureBudget {
public:
    static constexpr uint64_t kLimit = uint64_t{1} << 30;

    static uint64_t used() { return budget().getUsed(); }
    static Core::ByteBudget& budget();
};

// One pixel block's share of the budget, returned when the claim goes.
class PictureClaim {
public:
    // Takes the bytes of width x height x depth pixels of `bytesPerPixel`
    // bytes in place of what the claim held. When they would take the
    // budget past its limit, throws std::runtime_error naming the picture's
    // resource, and the claim keeps what it held.
    void claim(const std::string& name, uint64_t width, uint64_t height, uint64_t depth, uint64_t bytesPerPixel);
    void release() { bytes.release(); }
    uint64_t getBytes() const { return bytes.getBytes(); }

private:
    Core::ByteClaim bytes{PictureBudget::budget()};
};

} // namespace Img
