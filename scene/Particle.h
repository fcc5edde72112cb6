#pragma once
// The particle record that systems, emitters, operators and the renderer
// share, and the parameter block of an emitter as scene files store it.
#include "math/Vector3.h"

#include <array>
#include <cstdint>
#include <iosfwd>

namespace SG {

class ParticleEmitter;

struct Particle {
    // Advances the particle each frame; not counted (the system holds its
    // emitters).
    ParticleEmitter* emitter = nullptr;
    float intensity = 1.0f;
    float mass = 1.0f;
    float inverseMass = 1.0f;
    float size = 1.0f; // negative kills the particle
    float life = 0.0f; // seconds left; alive while above 0
    float initialLife = 0.0f;
    Math::Vector3 position; // world coordinates
    Math::Vector3 previousPosition;
    Math::Vector3 velocity;
    Math::Vector3 force; // gathered by operators, cleared by each emitter step
    std::array<float, 4> color{255.0f, 255.0f, 255.0f, 255.0f};
    float depth = 0.0f; // sort key of the last draw
};

// An emitter's parameters. On file a block of 124 bytes, read and written
// field by field at fixed offsets; its first word and the three bytes after
// the unused byte carry nothing and are written as zeros.
struct ParticleEmitterProps {
    enum Flag : int32_t {
        Burst = 1, // the rate is a count per burst, not per second
        Reuse = 2, // dead particles are born again in place
    };
    static constexpr int kBlockSize = 124;

    float rate = 0.0f;
    float pending = 0.0f; // emissions owed, fractional
    int32_t flags = Reuse;
    uint8_t unused = 0;
    float lifeMean = 1.0f;
    float lifeVariation = 0.0f;
    float massMean = 0.1f;
    float massVariation = 0.0f;
    float speedBase = 1.0f;
    float speedVariation = 0.0f;
    float sizeMean = 1.0f;
    float sizeVariation = 0.0f;
    float intensityMean = 1.0f;
    float intensityVariation = 0.0f;
    float intensityDecay = 1.0f; // per second
    float sizeChange = 1.0f;     // per second
    std::array<float, 4> colorMean{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> colorVariation{0.0f, 0.0f, 0.0f, 0.0f};
    float spread = 0.0f;
    Math::Vector3 baseVelocity;
    float upperLimit = 0.0f;
    float lowerLimit = 0.0f;

    // A block cut off by the end of the stream throws.
    void read(std::istream& in);
    void write(std::ostream& out) const;
};

} // namespace SG
