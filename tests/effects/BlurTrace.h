#pragma once
// The cases that the blur trace child draws and the trace test reads, each
// in a span of its own: a fresh effect of the slot's class with one value
// set (Radius for the box, radial and spiral blurs, Iterations for the
// program blur and the glow), reading "source" (or the destination itself)
// into the destination.
#include "BlurHarness.h"

#include <string>
#include <vector>

namespace BlurTrace {

struct Case {
    std::string label;
    size_t slot;
    int32_t value;
    bool same = false;                     // Source names the destination
    std::string destination = "destination";
    float twist = 0.0f;
};

inline std::vector<Case> cases()
{
    using namespace BlurTest;
    std::vector<Case> all;
    for (const size_t slot : {Box, Radial, Spiral})
        for (const int32_t radius : {0, 1, 8, 32, 33})
            all.push_back({std::string(kSlotNames[slot]) + " " + std::to_string(radius), slot, radius});
    for (const size_t slot : {Blur, Glow})
        for (const int32_t iterations : {-1, 0, 1, 3, 100})
            all.push_back({std::string(kSlotNames[slot]) + " " + std::to_string(iterations), slot, iterations});
    for (const size_t slot : {Box, Radial, Spiral, Blur, Glow})
        all.push_back({std::string(kSlotNames[slot]) + " same", slot, slot >= Blur ? 2 : 8, true});
    all.push_back({"radial geometry", Radial, 8, false, "large"});
    all.push_back({"spiral geometry", Spiral, 8, false, "large", 8.0f});
    return all;
}

// The span in which the child binds the source's and the destination's GL
// textures, in that order, so that the test learns their names.
inline const char* const kTextures = "textures";

} // namespace BlurTrace
