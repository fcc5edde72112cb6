// Emitters: emission and re-birth over frames, each kind's life rules, the
// order of the random draws, and the parameter block at its offsets.
#include "SceneFixture.h"
#include "SceneRecords.h"
#include "math/Random.h"
#include "scene/Group.h"
#include "scene/ParticleEmitters.h"
#include "scene/Particles.h"
#include "support/TestRenderer.h"

#include <cmath>
#include <cstring>
#include <functional>

using namespace SceneRecords;

namespace {

// The emission cases set this renderer's frameTime and walk with time 0, so every frame's step
// comes from frameTime.
class ParticleEmitterTest : public SceneTest::SceneFixture {
protected:
    TestSupport::TestRenderer renderer;
};

// A system and its emitter in one tree, the emitter first, so that the
// emitter's own update runs before the system's in each walk.
struct Rig {
    // The root walks its children in order, so the emitter, added first, updates before the system
    // each frame.
    Core::Ref<SG::Group> root{new SG::Group};
    Core::Ref<SG::ParticleEmitter> emitter;
    Core::Ref<SG::Particles> system{new SG::Particles};

    explicit Rig(Core::Ref<SG::ParticleEmitter> e) : emitter(std::move(e))
    {
        root->addChild(emitter);
        root->addChild(system);
        system->addEmitter(emitter);
    }
    // Dead records can stay in the array, as the burst case shows.
    const std::vector<SG::Particle>& particles() const { return system->getParticles(); }
};

struct EmitterCase {
    const char* what;
    std::function<SG::ParticleEmitter*()> make;
    std::function<void(SG::ParticleEmitterProps&)> configure;
    double frameTime;
    // Checked after every frame.
    std::function<void(const Rig&, int frame)> check;
    int frames;
};

template <class T>
std::function<SG::ParticleEmitter*()> kind()
{
    return [] { return new T; };
}

// The axis of a vector along one axis.
int axisOf(const Math::Vector3& v)
{
    // The first nonzero component picks 0, 1 or 2; a zero vector reads as z.
    return v.x != 0.0f ? 0 : v.y != 0.0f ? 1 : 2;
}

TEST_F(ParticleEmitterTest, EmissionAndLife)
{
    using Props = SG::ParticleEmitterProps;
    const auto oneShot = [](Props& p) {
        p.flags = Props::Burst;
        p.pending = 1.0f;
    };
    // The one particle lives until the given frame's step.
    const auto diesOnFrame = [](int last) {
        // Passes while the first particle's life is positive before frame last and not from it on.
        return [last](const Rig& rig, int frame) {
            EXPECT_EQ(rig.particles().at(0).life > 0.0f, frame < last) << frame;
        };
    };
    int32_t lastAxis = 0;
    // The default-fire cases die on frames 20, 10 and 4, each one second of steps: 20 * 0.05, 10 *
    // 0.1, 4 * 0.25.
    const EmitterCase cases[] = {
        {"rate 10 at 0.05 s emits every second frame", kind<SG::FireEmitter>(),
            [](Props& p) {
                p.flags = 0;
                p.rate = 10.0f;
                p.lifeMean = 100.0f;
            },
            0.05,
            [](const Rig& rig, int frame) {
                // At 10 per second and 0.05 s each frame owes 0.5: frame 0 leaves 0.5 and no
                // particle, frame 1 reaches 1 and emits, so frame n holds (n + 1) / 2.
                EXPECT_EQ(rig.particles().size(), size_t(frame + 1) / 2) << frame;
                EXPECT_EQ(rig.emitter->getProps().pending, (frame % 2) ? 0.0f : 0.5f) << frame;
            },
            8},
        {"burst with pending 0 emits nothing", kind<SG::FireEmitter>(),
            [](Props& p) {
                // With Burst set the rate adds nothing, so pending 0 never emits.
                p.flags = Props::Burst;
                p.rate = 5.0f;
            },
            0.1, [](const Rig& rig, int) { EXPECT_TRUE(rig.particles().empty()); }, 3},
        {"burst with pending 5 emits five once", kind<SG::FireEmitter>(),
            [](Props& p) {
                // Life goes 0.15, 0.05, -0.05; with nothing pending, the dead records stay and
                // none is reused.
                p.flags = Props::Burst | Props::Reuse;
                p.rate = 5.0f;
                p.pending = 5.0f;
                p.lifeMean = 0.15f;
            },
            // They die on the second step with nothing owed to bring them back.
            0.1, [](const Rig& rig, int) { EXPECT_EQ(rig.particles().size(), 5u); }, 4},
        {"re-birth in place spends one pending emission", kind<SG::FireEmitter>(),
            [](Props& p) {
                p.flags = Props::Burst | Props::Reuse;
                p.pending = 1.0f;
                p.lifeMean = 0.1f;
            },
            0.1,
            [](const Rig& rig, int frame) {
                if (frame == 0)
                    rig.emitter->getProps().pending = 1.5f;
                if (frame == 1) {
                    EXPECT_EQ(rig.particles().size(), 1u);
                    // The particle died on this step and was initialised again in place: one
                    // record, a fresh life of 0.1, one of the 1.5 owed spent.
                    EXPECT_EQ(rig.particles()[0].life, 0.1f) << "born again";
                    EXPECT_EQ(rig.emitter->getProps().pending, 0.5f);
                }
            },
            2},
        {"default fire at 0.05 s lives one second", kind<SG::FireEmitter>(), oneShot, 0.05, diesOnFrame(20), 22},
        {"default fire at 0.1 s lives one second", kind<SG::FireEmitter>(), oneShot, 0.1, diesOnFrame(10), 12},
        {"default fire at 0.25 s lives one second", kind<SG::FireEmitter>(), oneShot, 0.25, diesOnFrame(4), 6},
        {"rain dies below the lower limit", kind<SG::RainEmitter>(),
            [&](Props& p) {
                // Rain's own velocity is -0.1 - (speedBase - 0.1) * r, exactly -0.1 here, so each
                // step moves (-3.9 - 0.1) * 0.1 = -0.4 from upperLimit; spread moves only x and z.
                oneShot(p);
                p.lifeMean = 100.0f;
                p.intensityDecay = 0.0f;
                p.upperLimit = 1.0f;
                p.speedBase = 0.1f;
                p.baseVelocity = {0.0f, -3.9f, 0.0f}; // heights 1, 0.6, 0.2, -0.2
            },
            0.1, diesOnFrame(3), 5},
        {"rain dies above the upper limit + 1", kind<SG::RainEmitter>(),
            [&](Props& p) {
                // The step is (4.1 - 0.1) * 0.1 = 0.4 up, and 2.2 is the first height above 1 + 1
                // = 2; the lower limit is moved far down.
                oneShot(p);
                p.lifeMean = 100.0f;
                p.intensityDecay = 0.0f;
                p.upperLimit = 1.0f;
                p.lowerLimit = -100.0f;
                p.speedBase = 0.1f;
                p.baseVelocity = {0.0f, 4.1f, 0.0f}; // heights 1, 1.4, 1.8, 2.2
            },
            0.1, diesOnFrame(3), 5},
        {"bubble within h keeps its life, beyond it loses twice the step", kind<SG::BubbleEmitter>(),
            [&](Props& p) {
                oneShot(p);
                p.lifeMean = 100.0f;
                p.intensityDecay = 0.0f;
                p.upperLimit = 2.0f;
                p.baseVelocity = {0.0f, 1.0f, 0.0f}; // distances 0, 1.1, 2.3, 3.6
            },
            0.1,
            [](const Rig& rig, int frame) {
                // Frames 0 and 1 lie within 2 and keep 100; from frame 2 each frame takes 0.2, so
                // frame 3 reads 99.6.
                if (frame < 2)
                    EXPECT_EQ(rig.particles()[0].life, 100.0f) << frame;
                else
                    EXPECT_NEAR(rig.particles()[0].life, 100.0f - 0.2f * (frame - 1), 1e-4f) << frame;
            },
            4},
        {"Brownian particles start 20 units out and never repeat an axis", kind<SG::BrownianEmitter>(),
            [](Props& p) {
                p.flags = 0;
                p.rate = 30.0f;
                p.lifeMean = 100.0f;
            },
            0.1,
            [&lastAxis](const Rig& rig, int frame) {
                // Every step and every birth chooses once, in array order.
                if (frame == 0)
                    lastAxis = 0;
                // Each velocity lies on one axis with size 1, and consecutive records, across
                // frames too through lastAxis, never share an axis.
                for (const SG::Particle& p : rig.particles()) {
                    const int axis = axisOf(p.velocity);
                    EXPECT_NE(axis, lastAxis) << frame;
                    EXPECT_EQ(std::fabs(p.velocity.x) + std::fabs(p.velocity.y) + std::fabs(p.velocity.z), 1.0f);
                    lastAxis = axis;
                }
                EXPECT_EQ(rig.particles().back().position.length(), 20.0f);
            },
            10},
        {"Newton particles have no life", kind<SG::NewtonEmitter>(),
            [](Props& p) {
                p.flags = 0;
                p.rate = 10.0f;
            },
            0.1,
            [](const Rig& rig, int frame) {
                // At 10 per second and 0.1 s one particle is born each frame.
                EXPECT_EQ(rig.particles().size(), size_t(frame + 1));
                for (const SG::Particle& p : rig.particles())
                    EXPECT_EQ(p.life, 0.0f);
            },
            3},
    };
    for (const EmitterCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig{Core::Ref<SG::ParticleEmitter>(c.make())};
        c.configure(rig.emitter->getProps());
        renderer.frameTime = c.frameTime;
        for (int frame = 0; frame < c.frames; ++frame) {
            rig.root->updateAll(0.0f);
            c.check(rig, frame);
        }
    }
}

// ---- The order of the draws -------------------------------------------

// The generator as the program pins it, run independently here.
struct Draws {
    // Starts at state 1, where Math::seedRandom(1) is expected to leave the program's generator.
    uint32_t state = 1;
    int32_t next()
    {
        // Unsigned arithmetic wraps modulo 2^32 and bits 16 to 30 are returned, 0 to 32767; from
        // state 1, 2745024 >> 16 gives 41.
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 32767u);
    }
    // A draw mapped to 0..1 inclusive; u maps it to -1..1.
    float r() { return static_cast<float>(next() / 32767.0); }
    float u() { return 2.0f * r() - 1.0f; }
    // r1, r2, r3 as (2 r3 - 1, 2 r2 - 1, 2 r1 - 1).
    Math::Vector3 three()
    {
        // Three draws placed in reverse, the first on z and the third on x.
        const float r1 = r(), r2 = r(), r3 = r();
        return {2.0f * r3 - 1.0f, 2.0f * r2 - 1.0f, 2.0f * r1 - 1.0f};
    }
};

Math::Vector3 unit(Math::Vector3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back as it is instead of dividing by zero.
    return length > 0.0f ? v * (1.0f / length) : v;
}

// Intensity, mass, size, life, then four draws for the colour (red takes
// the last).
void baseSteps(Draws& d, const SG::ParticleEmitterProps& p, SG::Particle& e)
{
    // Each mean is offset by a draw in -1..1 times its variation, one draw per field in this
    // order.
    e.intensity = p.intensityMean + d.u() * p.intensityVariation;
    e.mass = p.massMean + d.u() * p.massVariation;
    e.inverseMass = 1.0f / e.mass;
    e.size = p.sizeMean + d.u() * p.sizeVariation;
    // life and initialLife share one draw.
    e.life = e.initialLife = p.lifeMean + d.u() * p.lifeVariation;
    float r[4];
    for (float& x : r)
        x = d.r();
    for (int c = 0; c < 4; ++c)
        e.color[c] = p.colorMean[c] + (2.0f * r[3 - c] - 1.0f) * p.colorVariation[c];
}

// The four draws of a flicker: a direction and the fourth draw r4.
struct Flicker {
    Math::Vector3 a;
    float r4;
};

// Three draws normalised into a direction, then a fourth kept raw.
Flicker flicker(Draws& d)
{
    const Math::Vector3 a = unit(d.three());
    return {a, d.r()};
}

void expectParticle(const SG::Particle& got, const SG::Particle& want, const char* what)
{
    const auto near = [&](float a, float b, const char* field) { EXPECT_NEAR(a, b, 1e-5f) << what << " " << field; };
    near(got.intensity, want.intensity, "intensity");
    near(got.mass, want.mass, "mass");
    near(got.size, want.size, "size");
    near(got.life, want.life, "life");
    for (int c = 0; c < 4; ++c)
        near(got.color[c], want.color[c], "colour");
    for (auto [g, w] : {std::pair{got.position, want.position}, std::pair{got.velocity, want.velocity},
             std::pair{got.previousPosition, want.previousPosition}}) {
        near(g.x, w.x, "vector x");
        near(g.y, w.y, "vector y");
        near(g.z, w.z, "vector z");
    }
}

struct DrawCase {
    const char* what;
    std::function<SG::ParticleEmitter*()> make;
    // The first particle after its birth and one step, by the formulas.
    std::function<SG::Particle(Draws&, const SG::ParticleEmitterProps&, const Math::Vector3& w, float dt)> expect;
};

// The emitter and the model share a seed, so after one birth and one step the particle must match
// the formulas and the next random value the model's next draw, proving the draw count matches
// too.
TEST_F(ParticleEmitterTest, FirstParticleFollowsTheOrderOfDraws)
{
    using Props = SG::ParticleEmitterProps;
    using Vec = Math::Vector3;
    const Vec W{1.0f, -0.5f, 3.0f};
    const float step = 0.1f;
    // The rising birth that bubbles and flames share.
    const auto rising = [](Draws& d, const Props& p, const Vec& w, SG::Particle& e) {
        const Vec s = d.three();
        const Vec a = unit({p.baseVelocity.x * s.x, p.baseVelocity.y * s.y, p.baseVelocity.z * s.z});
        baseSteps(d, p, e);
        e.position = e.previousPosition = w;
        e.velocity = p.baseVelocity + a * p.spread;
    };
    const auto flickerStep = [](Draws& d, const Props& p, SG::Particle& e, float dt, float sizeSign) {
        const Flicker f = flicker(d);
        // Fire and smoke jitter by (r4 - 0.5) * spread on x and z only.
        const float s = (f.r4 - 0.5f) * p.spread;
        e.previousPosition = e.position;
        e.position = e.position + (e.velocity + Vec{f.a.x * s, 0.0f, f.a.z * s}) * dt;
        // sizeSign is -1 for fire, which shrinks, and +1 for smoke, which grows.
        e.size += sizeSign * p.sizeChange * dt;
        e.intensity -= p.intensityDecay * dt;
        e.life -= dt;
        // Alpha becomes the mean alpha times intensity, replacing the colour draw.
        e.color[3] = p.colorMean[3] * e.intensity;
    };
    // Each expectation replays its kind's draw order; Newton's expects a default particle and no
    // draws at all.
    const DrawCase cases[] = {
        {"bubble", kind<SG::BubbleEmitter>(),
            [&](Draws& d, const Props& p, const Vec& w, float dt) {
                SG::Particle e;
                rising(d, p, w, e);
                const Vec a = unit(d.three());
                e.velocity = e.velocity + (p.baseVelocity + a * p.spread) * dt;
                e.previousPosition = e.position;
                // The whole velocity is added, not velocity times dt, which gives the bubble
                // distances in EmissionAndLife.
                e.position = e.position + e.velocity;
                e.intensity -= p.intensityDecay * dt;
                // With these props the distance limit is 4 - (-2) = 6.
                if (e.position.distance(w) > p.upperLimit - p.lowerLimit)
                    e.life -= 2.0f * dt;
                e.color[3] = p.colorMean[3] * e.intensity;
                return e;
            }},
        {"fire", kind<SG::FireEmitter>(),
            [&](Draws& d, const Props& p, const Vec& w, float dt) {
                SG::Particle e;
                rising(d, p, w, e);
                flickerStep(d, p, e, dt, -1.0f);
                return e;
            }},
        {"smoke", kind<SG::SmokeEmitter>(),
            [&](Draws& d, const Props& p, const Vec& w, float dt) {
                SG::Particle e;
                // Smoke draws its flicker before the base steps, unlike the rising kinds.
                const Flicker f = flicker(d); // r4 is the fourth draw
                baseSteps(d, p, e);
                e.position = e.previousPosition = w;
                e.velocity = p.baseVelocity + f.a * (f.r4 * p.spread);
                flickerStep(d, p, e, dt, 1.0f);
                return e;
            }},
        {"rain", kind<SG::RainEmitter>(),
            [&](Draws& d, const Props& p, const Vec& w, float dt) {
                SG::Particle e;
                baseSteps(d, p, e);
                // Two draws place the drop within sizeMean on z and x, the first going to z, at
                // upperLimit above the emitter.
                const float r1 = d.r(), r2 = d.r();
                e.position = e.previousPosition = w + Vec{(2.0f * r2 - 1.0f) * p.sizeMean, p.upperLimit, (2.0f * r1 - 1.0f) * p.sizeMean};
                // A third draw sets the fall between 0.1 and speedBase: here -0.1 down to -3.0.
                e.velocity = {0.0f, -0.1f - (p.speedBase - 0.1f) * d.r(), 0.0f};
                const Flicker f = flicker(d);
                // Rain jitters by (2 r4 - 1) * spread, twice fire's range.
                const float s = (2.0f * f.r4 - 1.0f) * p.spread;
                e.previousPosition = e.position;
                // baseVelocity is added at each step, never stored in the velocity.
                e.position = e.position + (p.baseVelocity + e.velocity + Vec{f.a.x * s, 0.0f, f.a.z * s}) * dt;
                e.size += p.sizeChange * dt;
                e.life -= dt;
                e.intensity -= p.intensityDecay * dt;
                e.color[3] = p.colorMean[3] * e.intensity;
                return e;
            }},
        {"sphere", kind<SG::SphereEmitter>(),
            [&](Draws& d, const Props& p, const Vec& w, float dt) {
                SG::Particle e;
                const Vec a = unit(d.three());
                baseSteps(d, p, e);
                e.position = e.previousPosition = w + a * p.sizeMean;
                // Speed is (r * 0.5 + 1) * speedVariation + speedBase, here between 4.5 and 5.25.
                e.velocity = a * ((d.r() * 0.5f + 1.0f) * p.speedVariation + p.speedBase);
                e.previousPosition = e.position;
                e.size += p.sizeChange * dt;
                e.position = e.position + e.velocity * dt;
                e.life -= dt;
                e.intensity -= p.intensityDecay * dt;
                // Sphere and Brownian alpha is the intensity alone.
                e.color[3] = e.intensity;
                return e;
            }},
        {"Brownian", kind<SG::BrownianEmitter>(),
            [&](Draws& d, const Props& p, const Vec& w, float dt) {
                // last starts at 0, so the first axis is never x.
                int32_t last = 0;
                const auto axis = [&] {
                    int32_t k;
                    // Each retry costs a draw, so the draw count depends on the values drawn.
                    do
                        k = d.next() % 3;
                    while (k == last);
                    last = k;
                    const float sign = (d.next() % 2) ? 1.0f : -1.0f;
                    return Vec{k == 0 ? sign : 0.0f, k == 1 ? sign : 0.0f, k == 2 ? sign : 0.0f};
                };
                SG::Particle e;
                const Vec birth = axis();
                baseSteps(d, p, e);
                // Born upperLimit - lowerLimit out along the axis, 6 units here.
                e.position = e.previousPosition = w + birth * (p.upperLimit - p.lowerLimit);
                e.velocity = birth * ((d.r() * 0.5f + 1.0f) * p.speedVariation + p.speedBase);
                e.previousPosition = e.position;
                e.size += p.sizeChange * dt;
                e.position = e.position + e.velocity * dt;
                // After moving, the velocity becomes a new unit axis, which draws again.
                e.velocity = axis();
                e.life -= dt;
                e.intensity -= p.intensityDecay * dt;
                e.color[3] = e.intensity;
                return e;
            }},
        {"Newton", kind<SG::NewtonEmitter>(),
            [](Draws&, const Props&, const Vec&, float) { return SG::Particle{}; }},
    };
    for (const DrawCase& c : cases) {
        Core::Ref<SG::ParticleEmitter> emitter(c.make());
        // Updating the transform without a walk makes W the world position initParticle uses.
        emitter->setPosition(W);
        emitter->updateTransform();
        Props& p = emitter->getProps();
        p.pending = 1.0f;
        p.intensityMean = 0.9f;
        p.intensityVariation = 0.05f;
        p.massMean = 2.0f;
        p.massVariation = 0.5f;
        p.sizeMean = 1.5f;
        p.sizeVariation = 0.25f;
        p.lifeMean = 5.0f;
        p.lifeVariation = 2.0f;
        p.speedBase = 3.0f;
        p.speedVariation = 1.5f;
        p.colorMean = {0.5f, 0.4f, 0.3f, 0.8f};
        p.colorVariation = {0.1f, 0.2f, 0.3f, 0.15f};
        p.spread = 0.7f;
        p.baseVelocity = {0.5f, 1.0f, -0.25f};
        p.upperLimit = 4.0f;
        p.lowerLimit = -2.0f;
        // Copied before initParticle spends pending, since the formulas take the props as they
        // were.
        const Props before = p;

        Math::seedRandom(1);
        SG::Particle particle;
        emitter->initParticle(particle);
        EXPECT_EQ(particle.emitter, emitter.get()) << c.what;
        // Initialisation spends the one pending emission.
        EXPECT_EQ(p.pending, 0.0f) << c.what;
        emitter->updateParticle(particle, step);

        Draws draws;
        expectParticle(particle, c.expect(draws, before, W, step), c.what);
        // The emitter made exactly the draws of the formulas.
        EXPECT_EQ(Math::random(), draws.next()) << c.what;
    }
}

// ---- The parameter block ------------------------------------------------

// The emitter record: node block and the 124-byte block, one field at each
// offset of the table, with `reserved` in the first word and `padding` in
// the three bytes after the unused byte.
std::string emitterRecord(const std::string& className, const std::string& name, uint32_t reserved, uint8_t padding)
{
    // 26 floats fill offsets 20 to 120; 20 + 26 * 4 = 124 bytes, the whole block.
    std::array<float, 26> rest;
    for (size_t k = 0; k < rest.size(); ++k)
        rest[k] = 20.0f + 4.0f * k + 0.5f; // each field holds its offset plus 0.5
    // Rate, pending, flags and the reserved word, then the unused byte and three padding bytes,
    // fill the 20 bytes before the floats.
    return node(className, {.name = name}, emitterBlock(4.5f, 8.25f, 0x0C0C0C03, rest, reserved, 0x5A, padding));
}

TEST_F(ParticleEmitterTest, ParameterBlockIsReadAndWrittenFieldByField)
{
    for (const char* className : {"BubbleEmitter", "FireEmitter", "NewtonEmitter", "RainEmitter", "SmokeEmitter",
             "SphereEmitter", "BrownianEmitter"}) {
        SCOPED_TRACE(className);
        // Nonzero reserved and padding show what reading does with them.
        auto emitter = readObject<SG::ParticleEmitter>(emitterRecord(className, "e", 0xDEADBEEF, 0xA5));
        ASSERT_TRUE(emitter);
        const SG::ParticleEmitterProps& p = emitter->getProps();
        EXPECT_EQ(p.rate, 4.5f);
        EXPECT_EQ(p.pending, 8.25f);
        EXPECT_EQ(p.flags, 0x0C0C0C03);
        EXPECT_EQ(p.unused, 0x5A);
        const float fields[] = {p.lifeMean, p.lifeVariation, p.massMean, p.massVariation, p.speedBase,
            p.speedVariation, p.sizeMean, p.sizeVariation, p.intensityMean, p.intensityVariation, p.intensityDecay,
            p.sizeChange, p.colorMean[0], p.colorMean[1], p.colorMean[2], p.colorMean[3], p.colorVariation[0],
            p.colorVariation[1], p.colorVariation[2], p.colorVariation[3], p.spread, p.baseVelocity.x,
            p.baseVelocity.y, p.baseVelocity.z, p.upperLimit, p.lowerLimit};
        for (size_t k = 0; k < std::size(fields); ++k)
            EXPECT_EQ(fields[k], 20.0f + 4.0f * k + 0.5f) << "offset " << 20 + 4 * k;
        // Written back with reserved and padding zero: reading keeps neither.
        EXPECT_EQ(bytesOf(emitter), emitterRecord(className, "e", 0, 0));

        // A block cut short.
        const std::string whole = emitterRecord(className, "e", 0, 0);
        // One byte short of the block fails with the unexpected-end error.
        EXPECT_EQ(readError<SG::ParticleEmitter>(whole.substr(0, whole.size() - 1)), Core::kUnexpectedEnd);
    }
}

} // namespace
