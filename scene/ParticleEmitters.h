#pragma once
// The seven emitter kinds. Each places a new particle and moves it per
// step in its own way; every random draw comes from the program's one
// generator in a fixed order, so a seeded run repeats exactly.
#include "scene/ParticleEmitter.h"

#include <cstdint>

namespace SG {

// Born at the node with a velocity about the base velocity; rises by its
// velocity once per step (not scaled by the step), jittered; loses life
// only beyond the height band (upper - lower limit) from the node.
class BubbleEmitter : public ParticleEmitter {
public:
    BubbleEmitter();
    void initParticle(Particle& particle) override;
    void updateParticle(Particle& particle, float dt) override;
};

// Born as a bubble; flickers sideways, shrinks and fades over its life.
class FireEmitter : public ParticleEmitter {
public:
    void initParticle(Particle& particle) override;
    void updateParticle(Particle& particle, float dt) override;
};

// Only takes a record: the particle stays at the origin without life and
// is moved by operators alone.
class NewtonEmitter : public ParticleEmitter {
public:
    void initParticle(Particle& particle) override;
    void updateParticle(Particle& particle, float dt) override;
};

// Born on a square (half-width the mean size) at the upper limit above the
// node, falling; dies outside the band from the lower limit to the upper
// limit + 1 (world heights).
class RainEmitter : public ParticleEmitter {
public:
    void initParticle(Particle& particle) override;
    void updateParticle(Particle& particle, float dt) override;
};

// Born at the node in a random direction; flickers like fire but grows.
class SmokeEmitter : public ParticleEmitter {
public:
    void initParticle(Particle& particle) override;
    void updateParticle(Particle& particle, float dt) override;
};

// Born on a sphere of the mean size about the node, flying outward.
class SphereEmitter : public ParticleEmitter {
public:
    void initParticle(Particle& particle) override;
    void updateParticle(Particle& particle, float dt) override;
};

// Born out along a random axis, then steps along a new axis each frame,
// never the emitter's last one.
class BrownianEmitter : public ParticleEmitter {
public:
    BrownianEmitter();
    void initParticle(Particle& particle) override;
    void updateParticle(Particle& particle, float dt) override;
    int32_t getLastAxis() const { return lastAxis; }

private:
    // A signed unit vector along an axis other than the last one chosen.
    Math::Vector3 chooseAxis();

    int32_t lastAxis = 0;
};

} // namespace SG
