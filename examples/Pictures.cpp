/*
 * Generates small pictures as 8-bit RGB or RGBA pixel arrays, row by row from the top, and encodes
 * them to PNG. Each generator starts from `blank`, a zeroed square buffer of 3 or 4 bytes per
 * texel. It then writes each texel from a formula, or with `greys` from a function that gives one
 * grey value for all three channels. `byte` maps the float formulas to 0…255 with clamping, and
 * `hashed` gives fixed pseudo-random values so noise pictures do not vary between runs.
 * `encodePNG` turns any Picture into PNG bytes with libpng's simplified memory writer.
 */
#include "Pictures.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Example {

namespace {

uint8_t byte(float v)
{
    // The value is clamped first, so formulas may leave 0…1: 1.2 gives 255 and 0.5 gives
    // lround(127.5) = 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Picture blank(int size, bool alpha)
{
    Picture p;
    p.width = size;
    p.height = size;
    p.alpha = alpha;
    // resize zero-fills the pixels, so any channel a generator leaves unwritten stays 0.
    p.pixels.resize(static_cast<size_t>(size) * size * (alpha ? 4 : 3));
    return p;
}

// A square grey picture from a function of the texel.
template <class Grey>
Picture greys(int size, Grey grey)
{
    Picture p = blank(size, false);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            std::fill_n(&p.pixels[(static_cast<size_t>(y) * size + x) * 3], 3, grey(x, y));
    return p;
}

// A fixed hash of a texel to 0 .. 255, for noise that is the same on every build.
uint8_t hashed(int x, int y)
{
    // The hash depends only on x and y, so the same texel always gives the same byte.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<uint8_t>((h ^ (h >> 16)) & 255u);
}

} // namespace

Picture sky(int size)
{
    Picture p = blank(size, false);
    for (int y = 0; y < size; ++y) {
        // t goes from 0 at the top row to 1 at the bottom row; red grows with t², and blue falls
        // as t rises.
        const float t = static_cast<float>(y) / static_cast<float>(size - 1);
        const float band = 0.04f * std::sin(t * 40.0f);
        for (int x = 0; x < size; ++x) {
            uint8_t* q = &p.pixels[(static_cast<size_t>(y) * size + x) * 3];
            q[0] = byte(0.05f + 0.9f * t * t + band);
            q[1] = byte(0.08f + 0.45f * t + band);
            q[2] = byte(0.35f + 0.25f * (1.0f - t));
        }
    }
    return p;
}

Picture ring(int size)
{
    Picture p = blank(size, true);
    const float c = 0.5f * static_cast<float>(size - 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float r = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / c;
            // Alpha peaks at radius 0.7 of the half-width: at r = 0.8, exp(-0.49) ≈ 0.61 gives
            // alpha 156.
            const float glow = std::exp(-std::pow((r - 0.7f) * 7.0f, 2.0f));
            const float angle = std::atan2(static_cast<float>(y) - c, static_cast<float>(x) - c);
            uint8_t* q = &p.pixels[(static_cast<size_t>(y) * size + x) * 4];
            // The three channels are the same cosine of the angle, offset by 2.1 and 4.2, so the
            // hue turns around the ring.
            q[0] = byte(0.6f + 0.4f * std::cos(angle));
            q[1] = byte(0.6f + 0.4f * std::cos(angle + 2.1f));
            q[2] = byte(0.6f + 0.4f * std::cos(angle + 4.2f));
            q[3] = byte(glow);
        }
    return p;
}

Picture tiles(int size, int cells)
{
    Picture p = blank(size, true);
    const int cell = size / cells;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Cells alternate like a chessboard; cell (0, 0) is dark.
            const bool dark = ((x / cell) + (y / cell)) % 2 == 0;
            // The first row and column of each cell are drawn as a light grid line.
            const bool edge = x % cell == 0 || y % cell == 0;
            uint8_t* q = &p.pixels[(static_cast<size_t>(y) * size + x) * 4];
            q[0] = edge ? 240 : dark ? 30 : 200;
            q[1] = edge ? 240 : dark ? 120 : 60;
            q[2] = edge ? 240 : dark ? 160 : 90;
            q[3] = 255;
        }
    return p;
}

Picture waves(int size)
{
    Picture p = blank(size, false);
    // With k = 2π/size both waves repeat exactly across the picture, so it tiles without a seam.
    const float k = 6.2831853f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint8_t* q = &p.pixels[(static_cast<size_t>(y) * size + x) * 3];
            q[0] = byte(0.5f + 0.5f * std::sin(k * static_cast<float>(2 * y + x)));
            q[1] = byte(0.5f + 0.5f * std::cos(k * static_cast<float>(3 * x - y)));
            q[2] = 128;
        }
    return p;
}

Picture dot(int size)
{
    Picture p = blank(size, true);
    const float c = 0.5f * static_cast<float>(size - 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Dividing by c + 0.5 = size/2 makes alpha fall from 1 at the centre to 0 at the edge
            // midpoints; corners clamp to 0.
            const float r = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (c + 0.5f);
            uint8_t* q = &p.pixels[(static_cast<size_t>(y) * size + x) * 4];
            q[0] = q[1] = q[2] = 255;
            q[3] = byte(1.0f - r * r);
        }
    return p;
}

Picture grain(int size)
{
    // Grain stays in 64…191, halving the hash range around mid-grey.
    return greys(size, [](int x, int y) { return static_cast<uint8_t>(64 + hashed(x, y) / 2); });
}

Picture bayer()
{
    static const int matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // An entry n gives grey 16n + 8, so the 16 entries spread over 8…248.
    return greys(4, [](int x, int y) { return static_cast<uint8_t>(16 * matrix[y][x] + 8); });
}

Picture noiseThresholds(int size)
{
    // Shifting x by 1000 gives a different pattern from `grain` over the full range 0…255.
    return greys(size, [](int x, int y) { return hashed(x + 1000, y); });
}

Picture halftone(int size)
{
    // Thresholds rise with the distance from the cell's centre, so that dots
    // grow from the middle as the picture darkens.
    const float half = 0.5f * static_cast<float>(size);
    return greys(size, [=](int x, int y) {
        const float r = std::hypot(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half);
        // For size 8 (half 4), the centre texel (3, 3) gives 0.707/5.657 → 32 and the corner texel
        // (0, 0) gives 4.95/5.657 → 223.
        return byte(r / (half * 1.4143f));
    });
}

Picture palette(uint8_t darkR, uint8_t darkG, uint8_t darkB, uint8_t lightR, uint8_t lightG, uint8_t lightB)
{
    Picture p;
    p.width = 2;
    p.height = 1;
    // Two RGB texels in one row: the dark colour, then the light one.
    p.pixels = {darkR, darkG, darkB, lightR, lightG, lightB};
    return p;
}

std::string encodePNG(const Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = picture.alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call has no buffer and only stores the needed byte count in size; a stride of 0
    // means rows are packed from the width and format.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), 0, nullptr))
        throw std::runtime_error("PNG encoding failed");
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(), 0, nullptr))
        throw std::runtime_error("PNG encoding failed");
    // The second call sets size to the bytes actually written, and the string is trimmed to that.
    bytes.resize(size);
    return bytes;
}

} // namespace Example
