#pragma once
// Base of the emitters: scene nodes that give birth to particles at their
// world position and advance them frame by frame. Particle systems name
// their emitters; each emitter owes a fractional number of emissions
// (`pending`), which it gathers over time or sets per burst.
#include "scene/Node.h"
#include "scene/Particle.h"

namespace SG {

class ParticleEmitter : public Node {
public:
    // In burst mode the pending count becomes the rate. Scene trees are not
    // prepared when loaded, so a loaded burst emitter starts from the
    // pending count stored in its block.
    void prepare() override;
    // In continuous mode the pending count grows by the rate times the
    // frame time.
    void update(float time) override;

    // Fills a freshly built record and spends one pending emission. The
    // base gives intensity, mass, size, life and colour from the means and
    // variations.
    virtual void initParticle(Particle& particle);
    // Advances the particle by dt seconds; a dead one may be born again.
    virtual void updateParticle(Particle& particle, float dt) = 0;

    bool hasPending() const { return props.pending >= 1.0f; }
    // Forgets the emissions still owed.
    void dropPending() { props.pending = 0.0f; }
    ParticleEmitterProps& getProps() { return props; }
    const ParticleEmitterProps& getProps() const { return props; }

    // Node block, then the parameter block.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

protected:
    // The base fields, then position and previous position at the node's
    // world position plus the offset.
    void initAt(Particle& particle, const Math::Vector3& offset);
    // The birth that bubbles and flames share: a direction drawn about the
    // base velocity, the base fields at the node, and the base velocity
    // plus that direction times the spread.
    void initRising(Particle& particle);
    // The end of every moving kind's step: the force is cleared, the alpha
    // set, a particle of negative intensity or size dies, and a dead one is
    // born again in place while dead particles are reused and an emission
    // is owed.
    void finishStep(Particle& particle, float alpha);

    ParticleEmitterProps props;
};

} // namespace SG
