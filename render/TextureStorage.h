#pragma once
// The one gate for GL storage: every texture and render target asks it
// before it gives GL a size. A size fits when each side is from 1 to the
// driver's maximum for the target; the bytes of what fits count against the
// archive's storage budget, which the one object that would cross it does
// not get. What the gate refuses is built without storage (or not at all):
// no GL error, and the show goes on.
#include "core/ByteBudget.h"

#include <cstdint>
#include <string_view>

namespace Rend {

// True when GL takes a texture of `target` (1-D, 2-D, a cube face or the
// cube, 3-D, or GL_RENDERBUFFER) with these sides; unused sides are 1.
bool textureSizeFits(uint32_t target, int64_t width, int64_t height = 1, int64_t depth = 1);

// The bytes of a texture of these sides and bytes per texel, with every
// mip level down to 1 x 1 when `mipmapped`.
uint64_t textureBytes(int64_t width, int64_t height, int64_t depth, int64_t bytesPerTexel, bool mipmapped);

// The GL storage of one archive: at most kLimit bytes in all. Process-wide,
// since there is one context and one archive at a time; claims return their
// bytes when their objects go.
class StorageBudget {
public:
    static constexpr uint64_t kLimit = uint64_t{1} << 30;

    static uint64_t used() { return budget().getUsed(); }
    static Core::ByteBudget& budget();
};

// One object's share of the budget. `claim` checks the sizes against the
// driver's limits and the bytes against the budget, replacing what the claim
// held; when the budget refuses, one line on stderr names the object and the
// bytes asked for. `release` (and destruction) returns the bytes.
class StorageClaim {
public:
    // A texture of `target`: true when it may be given storage.
    bool claim(std::string_view name, uint32_t target, int64_t width, int64_t height, int64_t depth,
               int64_t bytesPerTexel, bool mipmapped);
    // Bytes of storage that fits already (a render target's colour and depth
    // together): true when the budget takes them.
    bool claimBytes(std::string_view name, uint64_t bytes);
    void release() { bytes.release(); }
    uint64_t getBytes() const { return bytes.getBytes(); }

private:
    Core::ByteClaim bytes{StorageBudget::budget()};
};

} // namespace Rend
