#pragma once
// CPU models of the blurs' passes, written from GL's rules: bilinear sampling
// of 8-bit texels with centres at (i + 0.5) / size, GL_REPEAT, and GL_CLAMP
// with the border colour (0, 0, 0, 0); the t-flip that binding an internal
// texture loads; the two-tap combiner average; blending by source alpha with
// the frame buffer's alpha written by the first pass only; and every pass
// stored as 8 bits. Pictures are kept in GL's row order (row 0 at the bottom),
// which the frame buffer's scratch rectangle, the copies and glGetTexImage
// all share.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace BlurModel {

using RGBA = std::array<float, 4>; // 0 to 255

struct Picture {
    int w = 0;
    int h = 0;
    std::vector<RGBA> px;

    Picture() = default;
    Picture(int width, int height, RGBA fill = {0, 0, 0, 0})
        : w(width), h(height), px(static_cast<size_t>(width) * height, fill)
    {
    }
    RGBA& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    const RGBA& at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }

    // The bytes as GL takes and gives them: RGBA, rows from the bottom.
    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> out;
        for (const RGBA& p : px)
            for (float c : p)
                out.push_back(static_cast<uint8_t>(c));
        return out;
    }
    static Picture fromBytes(int width, int height, const std::vector<uint8_t>& bytes)
    {
        Picture p(width, height);
        for (size_t i = 0; i < p.px.size(); ++i)
            for (size_t c = 0; c < 4; ++c)
                p.px[i][c] = bytes[i * 4 + c];
        return p;
    }
};

// Opaque noise from a small generator of the test's own.
inline Picture noise(int w, int h, uint32_t seed)
{
    Picture p(w, h);
    for (RGBA& px : p.px) {
        for (size_t c = 0; c < 3; ++c) {
            seed = seed * 1664525u + 1013904223u;
            px[c] = static_cast<float>(seed >> 24);
        }
        px[3] = 255.0f;
    }
    return p;
}

enum class Wrap { Repeat, Clamp };

inline RGBA round8(RGBA v)
{
    for (float& c : v)
        c = std::clamp(std::round(c), 0.0f, 255.0f);
    return v;
}

// Bilinear sample at (s, t), unrounded.
inline RGBA sample(const Picture& p, float s, float t, Wrap wrap)
{
    if (wrap == Wrap::Clamp) {
        s = std::clamp(s, 0.0f, 1.0f);
        t = std::clamp(t, 0.0f, 1.0f);
    }
    const double u = static_cast<double>(s) * p.w - 0.5;
    const double v = static_cast<double>(t) * p.h - 0.5;
    const int i0 = static_cast<int>(std::floor(u));
    const int j0 = static_cast<int>(std::floor(v));
    const double a = u - i0;
    const double b = v - j0;
    auto texel = [&](int i, int j) -> RGBA {
        if (wrap == Wrap::Repeat) {
            i = ((i % p.w) + p.w) % p.w;
            j = ((j % p.h) + p.h) % p.h;
        } else if (i < 0 || i >= p.w || j < 0 || j >= p.h) {
            return {0, 0, 0, 0};
        }
        return p.at(i, j);
    };
    RGBA out{};
    for (size_t c = 0; c < 4; ++c)
        out[c] = static_cast<float>((1 - a) * (1 - b) * texel(i0, j0)[c] + a * (1 - b) * texel(i0 + 1, j0)[c] +
                                    (1 - a) * b * texel(i0, j0 + 1)[c] + a * b * texel(i0 + 1, j0 + 1)[c]);
    return out;
}

// One half pass of the box blur into a picture of the input's size: the
// y-up quad over the destination's pixels, unit 0 spanning the texture and
// unit 1 from (du, dv) to (1 - du, 1 - dv), both t-flipped; each tap rounded
// to 8 bits, the two averaged half up. Alpha: unit 0's times unit 1's.
inline Picture boxHalf(const Picture& in, float du, float dv)
{
    Picture out(in.w, in.h);
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            const float s = (x + 0.5f) / in.w;
            const float t = (y + 0.5f) / in.h;
            const float s1 = du + s * (1.0f - 2.0f * du);
            const float t1 = dv + t * (1.0f - 2.0f * dv);
            const RGBA a = round8(sample(in, s, 1.0f - t, Wrap::Repeat));
            const RGBA b = round8(sample(in, s1, 1.0f - t1, Wrap::Repeat));
            RGBA& o = out.at(x, y);
            for (size_t c = 0; c < 3; ++c)
                o[c] = std::floor((a[c] + b[c] + 1.0f) / 2.0f);
            o[3] = std::round(a[3] * b[3] / 255.0f);
        }
    return out;
}

// The box blur's passes: the destination after them (the scratch rectangle
// holds the same).
inline Picture boxBlur(const Picture& source, int passBound)
{
    Picture d = source;
    for (int64_t i = 1; i <= passBound; i *= 2) {
        d = boxHalf(d, static_cast<float>(i) / (2.0f * source.w), 0.0f);
        d = boxHalf(d, 0.0f, static_cast<float>(i) / (2.0f * source.h));
    }
    return d;
}

// One zoom pass over the frame buffer's rectangle `fb` (the destination's
// size): the quad of the blur centred on (x, y) in y-down destination pixels,
// grown by d and turned by `angle` degrees, in colour (1, 1, 1, alpha),
// blended by source alpha; alpha written only when `writeAlpha`. Pixels whose
// centre lies within `margin` of the quad's outline are reported in
// `uncertain` (the rasteriser may go either way there).
inline void zoomPass(const Picture& in, Picture& fb, float x, float y, float d, float alpha, float angle, Wrap wrap,
    bool writeAlpha, std::vector<bool>* uncertain = nullptr, float margin = 1.0f / 64.0f)
{
    const float w = static_cast<float>(fb.w);
    const float h = static_cast<float>(fb.h);
    const float left = x - w / 2 - d, right = x + w / 2 + d;
    const float top = y - h / 2 - d, bottom = y + h / 2 + d;
    const float s0 = 0.5f / w, t0 = 0.5f / h;
    const double radians = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(radians), sn = std::sin(radians);
    for (int py = 0; py < fb.h; ++py)
        for (int px = 0; px < fb.w; ++px) {
            const double X = px + 0.5 - x;
            const double Y = (fb.h - py - 0.5) - y;
            // Undo the turn: the quad's own point under this pixel.
            const double qx = x + c * X + sn * Y;
            const double qy = y - sn * X + c * Y;
            const double inside = std::min({qx - left, right - qx, qy - top, bottom - qy});
            if (uncertain && std::fabs(inside) < margin)
                (*uncertain)[static_cast<size_t>(py) * fb.w + px] = true;
            if (inside <= 0)
                continue;
            const float s = s0 + static_cast<float>((qx - left) / (right - left)) * (1.0f - 2.0f * s0);
            const float t = (1.0f - t0) - static_cast<float>((qy - top) / (bottom - top)) * (1.0f - 2.0f * t0);
            const RGBA tex = round8(sample(in, s, 1.0f - t, wrap));
            const float a = std::round(tex[3] * alpha) / 255.0f;
            RGBA& o = fb.at(px, py);
            RGBA next = o;
            for (size_t k = 0; k < 3; ++k)
                next[k] = tex[k] * a + o[k] * (1.0f - a);
            if (writeAlpha)
                next[3] = tex[3] * alpha * a + o[3] * (1.0f - a);
            o = round8(next);
        }
}

struct Zoom {
    float cx = 0.5f, cy = 0.5f; // Center
    float ox = 0.49f, oy = 0.49f; // Origin
    bool spiral = false;
    float twist = 0.0f;
};

// The radial or spiral blur's passes over the frame buffer's rectangle `fb`
// (its content before the effect): the destination after them, which `fb`
// then holds too. `uncertain` collects pixels near any pass's outline.
inline Picture zoomBlur(const Picture& source, Picture& fb, int passBound, const Zoom& z,
    std::vector<bool>* uncertain = nullptr)
{
    const float w = static_cast<float>(source.w), h = static_cast<float>(source.h);
    const float n = static_cast<float>(passBound);
    const float k = 2.0f * n / w;
    const float dx = (z.spiral ? z.cx - z.ox : z.ox - z.cx) * k;
    const float dy = (z.spiral ? z.cy - z.oy : z.oy - z.cy) * k;
    Picture d = source;
    for (int64_t i = 1; i <= passBound; i *= 2) {
        const float f = static_cast<float>(i) / n;
        const Picture input = i == 1 ? source : d;
        zoomPass(input, fb, w * (z.cx + dx * f), h * (z.cy + dy * f), static_cast<float>(i), i == 1 ? 1.0f : 0.5f,
            z.spiral ? f * z.twist : 0.0f, z.spiral ? Wrap::Clamp : Wrap::Repeat, i == 1, uncertain);
        d = fb;
    }
    return d;
}

// Largest and mean channel difference (RGB, or RGBA) over the pixels not
// marked in `skip`.
struct Difference {
    float largest = 0;
    double mean = 0;
};

inline Difference difference(const Picture& a, const Picture& b, bool alpha, const std::vector<bool>* skip = nullptr)
{
    Difference d;
    size_t count = 0;
    for (size_t i = 0; i < a.px.size(); ++i) {
        if (skip && (*skip)[i])
            continue;
        for (size_t c = 0; c < (alpha ? 4u : 3u); ++c) {
            const float e = std::fabs(a.px[i][c] - b.px[i][c]);
            d.largest = std::max(d.largest, e);
            d.mean += e;
            ++count;
        }
    }
    d.mean = count ? d.mean / static_cast<double>(count) : 0.0;
    return d;
}

} // namespace BlurModel
