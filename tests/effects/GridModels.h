#pragma once
// Independent models of the texture-grid effects' coordinates, written from
// their formulas: single precision, left to right, one temporary per term.
// The tests compare the effects' grids with these bit for bit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace GridModel {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

// The program's generator, on a state of its own.
struct Lcg {
    uint32_t state = 1;
    int32_t next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 32767u);
    }
    float next01() { return static_cast<float>(next() / 32767.0); }
};

inline uint32_t bits(float f)
{
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline bool sameBits(const Vec2& a, float x, float y) { return bits(a.x) == bits(x) && bits(a.y) == bits(y); }

inline float ratio(int32_t a, int32_t b) { return static_cast<float>(a) / static_cast<float>(b); }

// --- distort ---

// The regular layout, row by row: vertex (r, c) at (c / cols, r / rows).
inline std::vector<Vec2> regularRows(int32_t rows, int32_t cols)
{
    std::vector<Vec2> grid;
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c <= cols; ++c)
            grid.push_back({ratio(c, cols), ratio(r, rows)});
    return grid;
}

// One re-jitter: an amplitude, then x and y of every vertex in index order.
inline std::vector<Vec2> jittered(int32_t rows, int32_t cols, float distort, Lcg& lcg)
{
    const float amplitude = lcg.next01() * distort;
    const float half = amplitude * 0.5f;
    const float width = 2.0f * half;
    std::vector<Vec2> grid;
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t c = 0; c <= cols; ++c) {
            float x = lcg.next01() * width;
            x = x - half;
            x = x + ratio(c, cols);
            float y = lcg.next01() * width;
            y = y - half;
            y = y + ratio(r, rows);
            grid.push_back({x, y});
        }
    return grid;
}

// --- deformer ---

struct Event {
    float start = 0.0f;
    float duration = 0.0f;
    int32_t col0 = 0, row0 = 0, col1 = 0, row1 = 0; // box corners, inclusive
    std::vector<Vec2> offsets;                      // row by row over the box
};

inline int32_t truncClamp(float v, int32_t hi)
{
    // Values out of int32's range (and NaN) become its minimum, then 0.
    if (!(v >= -2147483648.0f && v < 2147483648.0f))
        return 0;
    const int32_t t = static_cast<int32_t>(v);
    return t < 0 ? 0 : (t > hi ? hi : t);
}

// The event of centre (px, py), radius r (already at least 0.001), pressure
// p and operator op on a grid of rows x cols cells.
inline Event deformerEvent(float start, float duration, float px, float py, float r, float p, int32_t op,
                           int32_t rows, int32_t cols)
{
    Event e;
    e.start = start;
    e.duration = duration;
    e.col0 = truncClamp((px - r) * static_cast<float>(cols), cols);
    e.row0 = truncClamp((py - r) * static_cast<float>(rows), rows);
    e.col1 = truncClamp((px + r) * static_cast<float>(cols), cols);
    e.row1 = truncClamp((py + r) * static_cast<float>(rows), rows);
    const float twoPi = 6.2831855f;
    const int32_t midRow = (e.row1 - e.row0) / 2;
    const int32_t midCol = (e.col1 - e.col0) / 2;
    for (int32_t row = e.row0; row <= e.row1; ++row)
        for (int32_t col = e.col0; col <= e.col1; ++col) {
            const float u = ratio(col, cols);
            const float v = ratio(row, rows);
            const float dx = px - u;
            const float dy = py - v;
            const float dd = dx * dx + dy * dy;
            const double rr = static_cast<double>(r) * static_cast<double>(r);
            if (dd > rr) {
                e.offsets.push_back({0.0f, 0.0f});
                continue;
            }
            const float dist = std::sqrt(dd);
            const float kk = static_cast<float>((col - e.col0) - midCol);
            const float jj = static_cast<float>((row - e.row0) - midRow);
            float ox = 0.0f;
            float oy = 0.0f;
            if (op == 1) {
                const float angle = twoPi * dist;
                const float c = std::cos(angle);
                const float s = std::sin(angle);
                ox = c * dx + s * dy;
                oy = c * dy - s * dx;
            } else if (op == 2) {
                ox = dx;
                oy = dy;
            } else if (op == 3) {
                const float argX = twoPi * kk * dx * dist;
                const float argY = twoPi * jj * dy * dist;
                const float c = std::cos(argY);
                ox = std::sin(argX) * dx;
                oy = c * c * c * dy;
            } else if (op == 4) {
                ox = dy;
                oy = dx;
            } else if (op == 5) {
                const float q = dist / r;
                ox = std::cos(twoPi * kk * dx * q) * dx;
                oy = std::sin(twoPi * jj * dy * q) * dy;
            } else if (op == 6) {
                const float a = std::cos(twoPi * (u + dx));
                const float b = std::sin(twoPi * (v + dy));
                ox = a * dx + b * dy;
                oy = b * dx + a * dy;
            }
            const float falloff = std::sin(1.0f - dist / r) * p;
            e.offsets.push_back({ox * falloff, oy * falloff});
        }
    return e;
}

// The grid at the time: the regular layout plus, in list order, the offsets
// of every active event. A full scan of the list.
inline std::vector<Vec2> deformedGrid(int32_t rows, int32_t cols, const std::vector<Event>& events, float time)
{
    std::vector<Vec2> grid = regularRows(rows, cols);
    for (const Event& e : events) {
        if (!(e.start <= time && time <= e.start + e.duration))
            continue;
        size_t k = 0;
        for (int32_t row = e.row0; row <= e.row1; ++row)
            for (int32_t col = e.col0; col <= e.col1; ++col, ++k) {
                Vec2& g = grid[static_cast<size_t>(row) * static_cast<size_t>(cols + 1) + static_cast<size_t>(col)];
                g.x = g.x + e.offsets[k].x;
                g.y = g.y + e.offsets[k].y;
            }
    }
    return grid;
}

// --- diffusion ---

// Grid point (a, b) of an n x n grid for the type and the scale (sx, sy).
inline Vec2 diffusion(int32_t type, int32_t a, int32_t b, int32_t n, float sx, float sy)
{
    const float pi = 3.1415927f;
    const float nf = static_cast<float>(n);
    const float gx = ratio(a, n);
    const float gy = ratio(b, n);
    const float X = gx - 0.5f;
    const float Y = gy - 0.5f;
    const int32_t h = n / 2;
    const float ah = static_cast<float>(a - h);
    const float bh = static_cast<float>(b - h);
    const float d = std::sqrt(ah * ah + bh * bh);
    const float kDen = nf * pi / 1.1170107f;
    const float k = pi / kDen;
    switch (type) {
    case 1:
        return {gx + 0.01f * sx, gy + 0.01f * sy};
    case 2: {
        const float ta = (static_cast<float>(a) - 0.5f * nf) * 0.001f;
        const float tb = (static_cast<float>(b) - 0.5f * nf) * 0.001f;
        return {gx + ta * sx, gy + tb * sy};
    }
    case 3: {
        const float ax = pi * static_cast<float>(a + b - n) / (nf / 0.32f);
        const float ay = pi * static_cast<float>(a - b) / (nf / 0.16f);
        return {gx * sx * std::cos(ax), gy * sy * std::cos(ay)};
    }
    case 4: {
        if (h == 0)
            return {gx, gy};
        const float c0 = gx + (static_cast<float>(a) - 0.5f * nf) * 0.003f - 0.5f;
        const float c1 = gy + (static_cast<float>(b) - 0.5f * nf) * 0.003f - 0.5f;
        const float spread = static_cast<float>(h) * pi / (pi / 4.0f);
        const float alphaX = pi * ah / spread + pi / 32.0f;
        const float alphaY = pi * bh / spread + pi / 32.0f;
        const float x = (std::cos(alphaX) * c0 - std::sin(alphaY) * c1) * sx + 0.5f;
        const float y = (std::cos(alphaX) * c1 + std::sin(alphaY) * c0) * sy + 0.5f;
        return {x, y};
    }
    case 5: {
        const float thetaX = sx * d * pi / 64.0f;
        const float thetaY = sy * d * pi / 64.0f;
        return {std::cos(thetaX) * X - std::sin(thetaY) * Y + 0.5f, std::cos(thetaX) * Y + std::sin(thetaY) * X + 0.5f};
    }
    case 6: {
        const float c = std::cos(k * bh);
        const float cube = c * c * c;
        return {std::cos(static_cast<float>(a + b - n) * k) * sx * X + 0.5f, cube * sy * Y + 0.5f};
    }
    case 7:
        return {std::cos(sx * k * ah) * X + 0.5f, std::cos(k * bh * sy) * Y + 0.5f};
    case 8: {
        const float m = (16.0f / nf) * 0.03225f;
        const float phi = d * pi / (nf * nf + nf * nf);
        const float x = std::cos(bh) * m * sx + std::cos(phi) * X + std::sin(phi) * Y + 0.5f;
        const float y = std::cos(ah) * m * sy + std::sin(phi) * X + std::cos(phi) * Y + 0.5f;
        return {x, y};
    }
    case 9:
        return {(std::cos(bh) * X + std::sin(ah) * Y) * sx + X + 0.5f,
                (std::sin(ah) * X + std::cos(bh) * Y) * sy + Y + 0.5f};
    case 10:
        return {(std::cos(ah) * X + std::sin(bh) * Y) * sx + X + 0.5f,
                (std::sin(bh) * X + std::cos(ah) * Y) * sy + Y + 0.5f};
    default:
        return {gx, gy};
    }
}

// The whole grid, column by column: entry (a, b) at a x (n + 1) + b.
inline std::vector<Vec2> diffusionColumns(int32_t type, int32_t n, float sx, float sy)
{
    std::vector<Vec2> grid;
    for (int32_t a = 0; a <= n; ++a)
        for (int32_t b = 0; b <= n; ++b)
            grid.push_back(diffusion(type, a, b, n, sx, sy));
    return grid;
}

} // namespace GridModel
