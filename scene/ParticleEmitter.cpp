/*
 * Gives every emitter kind its shared bookkeeping: the count of emissions owed, the default birth
 * of a particle from means and variations, and the common end of a particle's step. The system
 * calls initParticle only while hasPending holds, and each call spends one emission. finishStep
 * can re-birth a dead particle in place through the virtual initParticle, which spends an emission
 * the same way.
 */
#include "scene/ParticleEmitter.h"

#include "math/Random.h"
#include "scene/FrameTime.h"

namespace SG {

namespace {

// A uniform value in [-1, 1].
float signedRandom()
{
    // For example, a draw of 0.25 gives -0.5.
    return 2.0f * Math::random01() - 1.0f;
}

} // namespace

void ParticleEmitter::prepare()
{
    if (props.flags & ParticleEmitterProps::Burst)
        props.pending = props.rate;
}

void ParticleEmitter::update(float)
{
    // The argument is ignored in favour of frameTime(). For example, a rate of 30 and a 0.05 s
    // frame add 1.5 owed emissions.
    if (!(props.flags & ParticleEmitterProps::Burst))
        props.pending += props.rate * frameTime();
}

void ParticleEmitter::initParticle(Particle& p)
{
    p.emitter = this;
    // Each value is mean plus or minus variation; a mean of 1 with variation 0.2 lands in [0.8,
    // 1.2]. Draw order is intensity, mass, size, life, then four for colour.
    p.intensity = props.intensityMean + signedRandom() * props.intensityVariation;
    p.mass = props.massMean + signedRandom() * props.massVariation;
    p.inverseMass = 1.0f / p.mass;
    p.size = props.sizeMean + signedRandom() * props.sizeVariation;
    p.life = p.initialLife = props.lifeMean + signedRandom() * props.lifeVariation;
    float r[4];
    // All four draws are taken before use, so channel c uses draw 3 - c and alpha gets the first.
    for (float& draw : r)
        draw = Math::random01();
    // Red takes the last draw.
    for (int c = 0; c < 4; ++c)
        p.color[c] = props.colorMean[c] + (2.0f * r[3 - c] - 1.0f) * props.colorVariation[c];
    // Callers check hasPending (pending at least 1) first, so pending stays at zero or above here.
    props.pending -= 1.0f;
}

void ParticleEmitter::initAt(Particle& p, const Math::Vector3& offset)
{
    // Qualified so the base fields are set without the virtual call; for bubbles and fire,
    // initParticle calls initRising, which calls this, and a virtual call would recurse.
    ParticleEmitter::initParticle(p);
    p.position = p.previousPosition = getWorldPosition() + offset;
}

void ParticleEmitter::finishStep(Particle& p, float alpha)
{
    p.force = {};
    // The alpha passed in replaces the alpha drawn at birth.
    p.color[3] = alpha;
    // Life is zeroed before the re-birth check, so a particle that dies this way can be reborn in
    // the same step.
    if (p.intensity < 0.0f || p.size < 0.0f)
        p.life = 0.0f;
    if (p.life <= 0.0f && (props.flags & ParticleEmitterProps::Reuse) && hasPending())
        initParticle(p);
}

void ParticleEmitter::read(std::istream& in)
{
    Node::read(in);
    props.read(in);
}

void ParticleEmitter::write(std::ostream& out)
{
    Node::write(out);
    props.write(out);
}

} // namespace SG
