#pragma once
// A CPU model of the draw modes: for each mode, the blend equation and
// factors of each of its draws, taken from the blend table of the draw
// modes, and the arithmetic of an 8-bit RGBA frame buffer.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace TestSupport {

using RGBA = std::array<float, 4>;

enum class Eq { Add, Sub, RevSub, Min, Max };
enum class F { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstAlpha, OneMinusDstAlpha, SrcColor, OneMinusSrcColor, DstColor, OneMinusDstColor };

struct Draw {
    Eq eq;
    F source;
    F destination;
};

// The draws of each mode, in order. Modes with no factors of their own draw
// with what was in force before: ONE, ZERO with the add equation.
inline std::vector<Draw> modelDraws(int mode)
{
    const Draw keep{Eq::Add, F::One, F::Zero};
    switch (mode) {
    case 0: return {{Eq::Add, F::SrcAlpha, F::OneMinusSrcAlpha}};
    case 1: return {{Eq::Add, F::One, F::OneMinusSrcAlpha}};
    case 2: return {{Eq::Add, F::OneMinusDstAlpha, F::One}};
    case 3: return {{Eq::Add, F::DstAlpha, F::Zero}};
    case 4: return {{Eq::Add, F::Zero, F::SrcAlpha}};
    case 5: return {{Eq::Add, F::DstColor, F::OneMinusSrcAlpha}};
    case 6: return {{Eq::RevSub, F::DstColor, F::One}, {Eq::Add, F::One, F::One}};
    case 7: return {{Eq::Min, F::One, F::OneMinusSrcAlpha}};
    case 8: return {{Eq::Max, F::One, F::OneMinusSrcAlpha}};
    case 9: return {{Eq::Add, F::SrcAlpha, F::One}};
    case 10: return {{Eq::RevSub, F::SrcAlpha, F::One}};
    case 11: return {{Eq::Add, F::OneMinusDstColor, F::OneMinusSrcColor}};
    case 12: return {{Eq::RevSub, F::One, F::SrcAlpha}};
    case 13: return {{Eq::Add, F::SrcAlpha, F::Zero}};
    case 14: return {{Eq::Add, F::Zero, F::One}};
    case 15: return {{Eq::Add, F::OneMinusDstAlpha, F::Zero}};
    case 16: return {{Eq::Add, F::Zero, F::OneMinusSrcAlpha}};
    case 17: return {{Eq::Add, F::DstAlpha, F::OneMinusSrcAlpha}};
    case 18: return {{Eq::Add, F::OneMinusDstAlpha, F::SrcAlpha}};
    case 19: return {{Eq::Add, F::OneMinusDstAlpha, F::OneMinusSrcAlpha}};
    case 20: return {{Eq::Add, F::DstColor, F::One}, {Eq::RevSub, F::OneMinusDstColor, F::One}};
    case 21:
    case 22: return {keep, keep};
    case 23:
    case 24: return {keep};
    case 25: return {{Eq::Sub, F::One, F::One}};
    case 26: return {{Eq::RevSub, F::OneMinusDstColor, F::OneMinusSrcColor}, {Eq::Add, F::One, F::One}};
    default: return {};
    }
}

inline float factor(F f, const RGBA& s, const RGBA& d, int c)
{
    switch (f) {
    case F::Zero: return 0.0f;
    case F::One: return 1.0f;
    case F::SrcAlpha: return s[3];
    case F::OneMinusSrcAlpha: return 1.0f - s[3];
    case F::DstAlpha: return d[3];
    case F::OneMinusDstAlpha: return 1.0f - d[3];
    case F::SrcColor: return s[c];
    case F::OneMinusSrcColor: return 1.0f - s[c];
    case F::DstColor: return d[c];
    case F::OneMinusDstColor: return 1.0f - d[c];
    }
    return 0.0f;
}

// One draw of s over d into an 8-bit buffer: blended, clamped, quantised.
inline RGBA blend(const Draw& draw, const RGBA& s, const RGBA& d)
{
    RGBA out{};
    for (int c = 0; c < 4; ++c) {
        const float a = s[c] * factor(draw.source, s, d, c);
        const float b = d[c] * factor(draw.destination, s, d, c);
        float v = 0.0f;
        switch (draw.eq) {
        case Eq::Add: v = a + b; break;
        case Eq::Sub: v = a - b; break;
        case Eq::RevSub: v = b - a; break;
        case Eq::Min: v = std::min(s[c], d[c]); break;
        case Eq::Max: v = std::max(s[c], d[c]); break;
        }
        out[c] = std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f;
    }
    return out;
}

// What the mode leaves in a pixel holding d after drawing s.
inline RGBA modelResult(int mode, const RGBA& s, RGBA d)
{
    for (const Draw& draw : modelDraws(mode))
        d = blend(draw, s, d);
    return d;
}

} // namespace TestSupport
