#pragma once
#include "math/Vector2.h"
#include "math/Vector3.h"

#include <cstdint>

namespace Math {

// The process-wide gradient-noise generator (the classic lattice scheme with
// permutation and gradient tables of 4096 entries and a lattice that repeats
// every 256 units). The tables stay empty until init.
class Perlin {
public:
    static constexpr int kSize = 4096;
    static constexpr int kEntries = 2 * kSize + 2;

    // The singleton, made on first use.
    static Perlin& instance();
    static void destroy();

    virtual ~Perlin() = default;

    // Reseeds the random generator unless the seed is 0, then fills the
    // tables from it.
    void init(uint32_t seed);

    // Roughly in [-1, 1]; 0 at every lattice point.
    float noise1(float x) const;
    float noise2(float x, float y) const;
    float noise3(float x, float y, float z) const;
    // Sum of |noise3(f p)| / f over f = freq, freq/2, ... while f >= 1; 0 for
    // a frequency below 1 or not finite.
    float turbulence(float x, float y, float z, float freq) const;

    int32_t getPermutation(int i) const { return p[i]; }
    float getGradient1(int i) const { return g1[i]; }
    Vector2 getGradient2(int i) const { return {g2[i][0], g2[i][1]}; }
    Vector3 getGradient3(int i) const { return {g3[i][0], g3[i][1], g3[i][2]}; }

private:
    Perlin() = default;

    int32_t p[kEntries] = {};
    float g3[kEntries][3] = {};
    float g2[kEntries][2] = {};
    float g1[kEntries] = {};

    static Perlin* self;
};

} // namespace Math
