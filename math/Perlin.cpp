/*
 * Fills and samples the shared gradient-noise tables. init draws random gradients and shuffles the
 * permutation. It then copies the first kSize + 2 entries past kSize so that index sums such as
 * p[i] + b stay inside the arrays. Each noise call maps every coordinate to two lattice cells and
 * hashes them through p. It dots each corner's gradient with the offset to that corner and blends
 * the results with a smooth fade. turbulence sums noise3 over halving frequencies.
 */
#include "math/Perlin.h"

#include "core/Convert.h"
#include "math/Random.h"

#include <cmath>
#include <utility>

namespace Math {

namespace {

// The lattice wraps every 256 cells though the tables hold 4096 entries; only p[0] to p[255] are
// used as first lookups.
constexpr int kLatticeMask = 255;

// A table entry in [-1, 1) in steps of 1/4096.
float draw() { return static_cast<float>((random() & 8191) - 4096) / 4096.0f; }

template <int N>
void normalizeGradient(float (&v)[N])
{
    float sum = 0.0f;
    for (float c : v)
        sum += c * c;
    const float len = std::sqrt(sum);
    // A gradient drawn as all zeros stays zero instead of being divided by zero.
    if (len != 0.0f)
        for (float& c : v)
            c /= len;
}

// Smoothstep 3r^2 - 2r^3: 0 and 1 at the ends with zero slope there, and fade(0.5) = 0.5.
float fade(float r) { return r * r * (3.0f - 2.0f * r); }
float lerp(float w, float a, float b) { return a + w * (b - a); }

// The two lattice cells around one coordinate and the offsets from them.
struct Lattice {
    int b0, b1;
    float r0, r1;
};

Lattice lattice(float v)
{
    // The shift by 4096 keeps t positive for inputs above -4096 before conversion. b0 is n wrapped
    // to 0 to 255, and b1 is the next cell, so n = 4351 gives b0 = 255 and b1 = 0.
    const float t = v + 4096.0f;
    const int32_t n = Core::saturatingInt(t);
    const int b0 = n & kLatticeMask;
    const float r0 = t - static_cast<float>(n);
    return {b0, (b0 + 1) & kLatticeMask, r0, r0 - 1.0f};
}

} // namespace

Perlin* Perlin::self = nullptr;

Perlin& Perlin::instance()
{
    // Made lazily; after destroy, the next call makes a fresh instance whose tables stay zero
    // until init runs again.
    if (!self)
        self = new Perlin();
    return *self;
}

void Perlin::destroy()
{
    delete self;
    self = nullptr;
}

void Perlin::init(uint32_t seed)
{
    // Seed 0 keeps the current generator state, so the tables continue from wherever the sequence
    // stands.
    if (seed != 0)
        seedRandom(seed);
    // p starts as the identity 0 to kSize - 1 before the shuffle.
    for (int i = 0; i < kSize; ++i) {
        p[i] = i;
        g1[i] = draw();
        for (float& c : g2[i])
            c = draw();
        normalizeGradient(g2[i]);
        for (float& c : g3[i])
            c = draw();
        normalizeGradient(g3[i]);
    }
    // Swaps from the top down; random() & (kSize - 1) keeps 12 bits, so the partner can be any
    // slot, including one above i.
    for (int i = kSize - 1; i > 0; --i)
        std::swap(p[i], p[random() & (kSize - 1)]);
    // Fills indices kSize to 2 kSize + 1, the last index of the arrays, so p[i + b] with i < kSize
    // and b <= 255 reads a repeat of the start.
    for (int i = 0; i < kSize + 2; ++i) {
        p[kSize + i] = p[i];
        g1[kSize + i] = g1[i];
        g2[kSize + i][0] = g2[i][0];
        g2[kSize + i][1] = g2[i][1];
        for (int k = 0; k < 3; ++k)
            g3[kSize + i][k] = g3[i][k];
    }
}

float Perlin::noise1(float x) const
{
    const Lattice lx = lattice(x);
    // Each gradient slope is multiplied by the offset from its cell, so at a lattice point r0 = 0
    // and the result is u = 0.
    const float u = lx.r0 * g1[p[lx.b0]];
    const float v = lx.r1 * g1[p[lx.b1]];
    return lerp(fade(lx.r0), u, v);
}

float Perlin::noise2(float x, float y) const
{
    const Lattice lx = lattice(x), ly = lattice(y);
    const int i = p[lx.b0], j = p[lx.b1];
    // Each corner is hashed by adding its y cell to the permuted x cell and permuting again.
    const int b00 = p[i + ly.b0], b10 = p[j + ly.b0], b01 = p[i + ly.b1], b11 = p[j + ly.b1];
    const auto at = [this](int k, float rx, float ry) { return rx * g2[k][0] + ry * g2[k][1]; };
    const float sx = fade(lx.r0), sy = fade(ly.r0);
    const float a = lerp(sx, at(b00, lx.r0, ly.r0), at(b10, lx.r1, ly.r0));
    const float b = lerp(sx, at(b01, lx.r0, ly.r1), at(b11, lx.r1, ly.r1));
    return lerp(sy, a, b);
}

float Perlin::noise3(float x, float y, float z) const
{
    const Lattice lx = lattice(x), ly = lattice(y), lz = lattice(z);
    const int i = p[lx.b0], j = p[lx.b1];
    const int b00 = p[i + ly.b0], b10 = p[j + ly.b0], b01 = p[i + ly.b1], b11 = p[j + ly.b1];
    const auto at = [this](int k, float rx, float ry, float rz) {
        return rx * g3[k][0] + ry * g3[k][1] + rz * g3[k][2];
    };
    const float sx = fade(lx.r0), sy = fade(ly.r0), sz = fade(lz.r0);
    // One face of the cell at z offset rz, lattice row bz.
    const auto face = [&](int bz, float rz) {
        const float a = lerp(sx, at(b00 + bz, lx.r0, ly.r0, rz), at(b10 + bz, lx.r1, ly.r0, rz));
        const float b = lerp(sx, at(b01 + bz, lx.r0, ly.r1, rz), at(b11 + bz, lx.r1, ly.r1, rz));
        return lerp(sy, a, b);
    };
    // Both z faces reuse the x and y hashes; bz only shifts the index into g3.
    const float c = face(lz.b0, lz.r0);
    const float d = face(lz.b1, lz.r1);
    return lerp(sz, c, d);
}

float Perlin::turbulence(float x, float y, float z, float freq) const
{
    // An infinite frequency would never halve below 1.
    if (!std::isfinite(freq))
        return 0.0f;
    float sum = 0.0f;
    // freq 8 sums octaves at f = 8, 4, 2 and 1, each weighted by 1/f; a freq below 1 skips the
    // loop and gives 0.
    for (float f = freq; f >= 1.0f; f /= 2.0f)
        sum += std::fabs(noise3(f * x, f * y, f * z)) / f;
    return sum;
}

} // namespace Math
