#pragma once

namespace EFX {

// When a node of the effect tree is active: from start to end in seconds,
// both included. A start after the end contains no time.
struct Interval {
    float start = 0.0f;
    float end = 0.0f;

    // False when either comparison fails, so a NaN time or bound is never inside.
    bool contains(float time) const { return start <= time && time <= end; }
    float getStart() const { return start; }
    float getEnd() const { return end; }
};

} // namespace EFX
