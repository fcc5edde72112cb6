/*
 * Implements the births and steps of the seven emitter kinds, with shared helpers for random
 * vectors and for two common step shapes. Each call takes its draws from Math::random01 and
 * Math::random in a fixed sequence, so reordering any draw changes a seeded run. Fire and smoke
 * step through flicker, sphere and Brownian through glide. Every kind but Newton then calls
 * finishStep; its alpha is the mean alpha times intensity, except for sphere and Brownian, which
 * pass intensity alone.
 */
#include "scene/ParticleEmitters.h"

#include "math/Random.h"

namespace SG {

namespace {

// Three draws r1, r2, r3 as (2 r3 - 1, 2 r2 - 1, 2 r1 - 1).
Math::Vector3 signedDraws()
{
    const float r1 = Math::random01();
    const float r2 = Math::random01();
    const float r3 = Math::random01();
    // The draws land in reverse: r1 = 1, r2 = 0.5, r3 = 0 gives (-1, 0, 1).
    return {2.0f * r3 - 1.0f, 2.0f * r2 - 1.0f, 2.0f * r1 - 1.0f};
}

// Three draws as a direction (zero when all three are 0.5).
Math::Vector3 randomDirection()
{
    Math::Vector3 a = signedDraws();
    a.normalize();
    return a;
}

// Fire and smoke: three draws for a direction and a fourth for the
// sideways push; the size shrinks (sign -1) or grows (+1).
void flicker(Particle& p, const ParticleEmitterProps& props, float dt, float sizeSign)
{
    const Math::Vector3 a = randomDirection();
    // The push lies in [-spread/2, spread/2], and only the x and z of the direction are used, so
    // it is horizontal.
    const float s = (Math::random01() - 0.5f) * props.spread;
    p.previousPosition = p.position;
    p.position = p.position + (p.velocity + Math::Vector3{a.x * s, 0.0f, a.z * s}) * dt;
    p.size += sizeSign * props.sizeChange * dt;
    p.intensity -= props.intensityDecay * dt;
    p.life -= dt;
}

// Sphere and Brownian particles: a straight step by their velocity.
void glide(Particle& p, const ParticleEmitterProps& props, float dt)
{
    p.previousPosition = p.position;
    p.size += props.sizeChange * dt;
    p.position = p.position + p.velocity * dt;
    p.life -= dt;
    p.intensity -= props.intensityDecay * dt;
}

} // namespace

void ParticleEmitter::initRising(Particle& p)
{
    const Math::Vector3 s = signedDraws();
    const Math::Vector3& base = props.baseVelocity;
    // A componentwise product: axes where the base velocity is zero get no random part. The
    // bubble's base (0, -1, 0) gives a unit a of (0, ±1, 0), so the velocity is the base plus or
    // minus the spread along y.
    Math::Vector3 a{base.x * s.x, base.y * s.y, base.z * s.z};
    a.normalize();
    // Placed before the velocity is set, because initAt runs the base birth, which leaves the
    // velocity alone.
    initAt(p, {});
    p.velocity = base + a * props.spread;
}

BubbleEmitter::BubbleEmitter()
{
    props.baseVelocity = {0.0f, -1.0f, 0.0f};
    props.upperLimit = 100.0f;
}

void BubbleEmitter::initParticle(Particle& p)
{
    initRising(p);
}

void BubbleEmitter::updateParticle(Particle& p, float dt)
{
    const float band = props.upperLimit - props.lowerLimit;
    const Math::Vector3 a = randomDirection();
    // Velocity gathers acceleration scaled by dt, but the position below adds the whole velocity
    // each step.
    p.velocity = p.velocity + (props.baseVelocity + a * props.spread) * dt;
    p.previousPosition = p.position;
    p.position = p.position + p.velocity;
    p.intensity -= props.intensityDecay * dt;
    // Beyond the band, life drains at twice the step.
    if (p.position.distance(getWorldPosition()) > band)
        p.life -= 2.0f * dt;
    finishStep(p, props.colorMean[3] * p.intensity);
}

void FireEmitter::initParticle(Particle& p)
{
    initRising(p);
}

void FireEmitter::updateParticle(Particle& p, float dt)
{
    flicker(p, props, dt, -1.0f);
    finishStep(p, props.colorMean[3] * p.intensity);
}

void NewtonEmitter::initParticle(Particle& p)
{
    // The base birth is skipped, so this kind spends its emission itself. Its step never calls
    // finishStep, so its zero life never triggers a re-birth.
    p.emitter = this;
    props.pending -= 1.0f;
}

void NewtonEmitter::updateParticle(Particle&, float) {}

void RainEmitter::initParticle(Particle& p)
{
    ParticleEmitter::initParticle(p);
    const float r1 = Math::random01();
    const float r2 = Math::random01();
    // x and z lie in [-sizeMean, sizeMean] (r2 gives x, r1 gives z), and the height is upperLimit
    // above the node.
    const Math::Vector3 offset{(2.0f * r2 - 1.0f) * props.sizeMean, props.upperLimit, (2.0f * r1 - 1.0f) * props.sizeMean};
    p.position = p.previousPosition = getWorldPosition() + offset;
    const float r3 = Math::random01();
    // The fall speed runs from 0.1 (r3 = 0) to speedBase (r3 = 1); with speedBase 2 and r3 0.5 the
    // velocity y is -1.05.
    p.velocity = {0.0f, -0.1f - (props.speedBase - 0.1f) * r3, 0.0f};
}

void RainEmitter::updateParticle(Particle& p, float dt)
{
    const Math::Vector3 a = randomDirection();
    // The push lies in [-spread, spread], twice the range flicker uses.
    const float s = (2.0f * Math::random01() - 1.0f) * props.spread;
    p.previousPosition = p.position;
    // The base velocity pushes without being kept in the velocity.
    p.position = p.position + (props.baseVelocity + p.velocity + Math::Vector3{a.x * s, 0.0f, a.z * s}) * dt;
    p.size += props.sizeChange * dt;
    p.life -= dt;
    p.intensity -= props.intensityDecay * dt;
    // The band is in world heights and is not taken relative to the node.
    if (p.position.y < props.lowerLimit || p.position.y > props.upperLimit + 1.0f)
        p.life = 0.0f;
    finishStep(p, props.colorMean[3] * p.intensity);
}

void SmokeEmitter::initParticle(Particle& p)
{
    const Math::Vector3 a = randomDirection();
    // The spread factor lies in [0, spread], so the speed about the base velocity varies along
    // with the direction.
    const float f = Math::random01() * props.spread;
    initAt(p, {});
    p.velocity = props.baseVelocity + a * f;
}

void SmokeEmitter::updateParticle(Particle& p, float dt)
{
    flicker(p, props, dt, 1.0f);
    finishStep(p, props.colorMean[3] * p.intensity);
}

void SphereEmitter::initParticle(Particle& p)
{
    const Math::Vector3 a = randomDirection();
    initAt(p, a * props.sizeMean);
    // Speed is speedBase plus speedVariation times a factor in [1, 1.5]; base 2, variation 1 and a
    // draw of 0.5 give 3.25.
    const float speed = (Math::random01() * 0.5f + 1.0f) * props.speedVariation + props.speedBase;
    p.velocity = a * speed;
}

void SphereEmitter::updateParticle(Particle& p, float dt)
{
    glide(p, props, dt);
    finishStep(p, p.intensity);
}

BrownianEmitter::BrownianEmitter()
{
    props.upperLimit = 10.0f;
    props.lowerLimit = -10.0f;
}

Math::Vector3 BrownianEmitter::chooseAxis()
{
    int32_t k;
    // Draws again until the axis differs from the last; lastAxis starts at 0, so the first choice
    // is y or z.
    do
        k = Math::random() % 3;
    while (k == lastAxis);
    lastAxis = k;
    Math::Vector3 e;
    // The sign comes from the low bit of a further draw.
    e[k] = (Math::random() & 1) ? 1.0f : -1.0f;
    return e;
}

void BrownianEmitter::initParticle(Particle& p)
{
    const Math::Vector3 e = chooseAxis();
    // Born (upper - lower limit) out along the axis: 20 with the constructor's limits.
    initAt(p, e * (props.upperLimit - props.lowerLimit));
    const float speed = (Math::random01() * 0.5f + 1.0f) * props.speedVariation + props.speedBase;
    p.velocity = e * speed;
}

void BrownianEmitter::updateParticle(Particle& p, float dt)
{
    glide(p, props, dt);
    // The birth speed lasts one step; afterwards the velocity is a unit axis vector. lastAxis is
    // shared by all particles of the emitter, so consecutive particles also avoid each other's
    // axis.
    p.velocity = chooseAxis();
    finishStep(p, p.intensity);
}

} // namespace SG
