// Particle systems: the operator order, emission, bounds, the array that
// only grows, the depth sort, and the operators' own steps.
#include "SceneFixture.h"
#include "TestMeshes.h"
#include "scene/Group.h"
#include "scene/ParticleEmitters.h"
#include "scene/ParticleOperators.h"
#include "scene/Particles.h"
#include "scene/Scene.h"
#include "scene/SceneResource.h"
#include "support/TestRenderer.h"
#include "support/Floats.h"
#include "support/Timing.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <functional>
#include <limits>

using SceneTest::sceneLog;

namespace {

using TestSupport::kInf;
using TestSupport::kNaN;

class ParticleSystemTest : public SceneTest::SceneFixture {
protected:
    TestSupport::TestRenderer renderer{0.1};
};

// An operator kind that logs its name each time it runs.
template <class Base>
class LoggedOperator : public Base {
public:
    // The name is logged before the base step runs, so the log gives the order in which the system
    // calls its operators.
    void apply(std::vector<SG::Particle>& particles, float dt) override
    {
        sceneLog().push_back(this->getName());
        Base::apply(particles, dt);
    }
};

template <class T>
Core::Ref<T> named(const std::string& name)
{
    // A default-constructed node whose only change is its name.
    Core::Ref<T> node(new T);
    node->setName(name);
    return node;
}

Core::Ref<SG::FireEmitter> burst(float pending)
{
    Core::Ref<SG::FireEmitter> emitter(new SG::FireEmitter);
    // Setting the flags to Burst alone replaces whatever flags the emitter had before.
    emitter->getProps().flags = SG::ParticleEmitterProps::Burst;
    // The number of emissions owed. The system emits the whole part of it and leaves the rest.
    emitter->getProps().pending = pending;
    // A long mean life keeps the emitted particles alive throughout the test.
    emitter->getProps().lifeMean = 100.0f;
    return emitter;
}

TEST_F(ParticleSystemTest, OperatorsGatherForcesBeforeTurningThemIntoVelocity)
{
    Core::Ref<SG::Particles> system(new SG::Particles);
    // The operators are added in the order A B C D, with two force-to-velocity operators around
    // the plane. The null operator and null emitter should be ignored.
    system->addOperator(named<LoggedOperator<SG::RadialForce>>("A"));
    system->addOperator(named<LoggedOperator<SG::ForceToVelocity>>("B"));
    system->addOperator(named<LoggedOperator<SG::ReflectionPlane>>("C"));
    system->addOperator(named<LoggedOperator<SG::ForceToVelocity>>("D"));
    system->addOperator(nullptr);
    system->addEmitter(nullptr);
    system->update(0.0f);
    // The plane (C) runs first, even though it was added third. The radial force (A) runs next,
    // and the two force-to-velocity operators (B, D) keep their added order after it.
    EXPECT_EQ(sceneLog(), (std::vector<std::string>{"C", "A", "B", "D"}));
    EXPECT_TRUE(system->getEmitters().empty());
}

TEST_F(ParticleSystemTest, EmitsWholeEmissionsAndKeepsTheFraction)
{
    Core::Ref<SG::Particles> system(new SG::Particles);
    auto emitter = burst(2.5f);
    system->addEmitter(emitter);
    system->update(0.0f);
    // 2.5 owed gives two particles now; 0.5 is kept for a later update.
    EXPECT_EQ(system->getParticles().size(), 2u);
    EXPECT_EQ(emitter->getProps().pending, 0.5f);
    // A record that only a Newton emitter filled keeps every built value.
    Core::Ref<SG::NewtonEmitter> newton(new SG::NewtonEmitter);
    newton->getProps().pending = 1.0f;
    system->addEmitter(newton);
    system->update(0.0f);
    ASSERT_EQ(system->getParticles().size(), 3u);
    const SG::Particle& p = system->getParticles().back();
    // The emitter pointer records which emitter made the particle.
    EXPECT_EQ(p.emitter, newton.get());
    EXPECT_EQ(p.life, 0.0f);
    EXPECT_EQ(p.intensity, 1.0f);
    EXPECT_EQ(p.inverseMass, 1.0f);
    EXPECT_EQ(p.color, (std::array<float, 4>{255, 255, 255, 255}));
}

TEST_F(ParticleSystemTest, BoundsEncloseTheParticles)
{
    Core::Ref<SG::Particles> system(new SG::Particles);
    system->update(0.0f);
    // With no particles the bounds collapse to the origin with radius 0.
    EXPECT_EQ(system->getLocalBounds().getCenter().x, 0.0f);
    EXPECT_EQ(system->getLocalBounds().getRadius(), 0.0f);

    // The second particle keeps its default position. The expected bounds span x = 0 to x = 2,
    // which gives centre 1 and radius 1.
    system->getParticles().resize(2);
    system->getParticles()[0].position = {2, 0, 0};
    system->update(0.0f);
    EXPECT_EQ(system->getLocalBounds().getCenter().x, 1.0f);
    EXPECT_EQ(system->getLocalBounds().getRadius(), 1.0f);

    // A particle born this frame counts too.
    auto born = burst(1.0f);
    born->setPosition({0, 0, -4});
    // The emitter is in no tree, so its transform has to be computed by hand for its position to
    // take effect.
    born->updateTransform();
    Core::Ref<SG::Particles> other(new SG::Particles);
    other->addEmitter(born);
    other->getParticles().resize(1);
    other->update(0.0f);
    // A particle born at z = -4 plus the existing one at the origin gives centre z = -2 and radius
    // 2.
    EXPECT_EQ(other->getLocalBounds().getCenter().z, -2.0f);
    EXPECT_EQ(other->getLocalBounds().getRadius(), 2.0f);
}

// Dead particles stay; without re-use the array grows by every emission.
TEST_F(ParticleSystemTest, TheArrayNeverShrinks)
{
    auto root = named<SG::Group>("root");
    Core::Ref<SG::FireEmitter> emitter(new SG::FireEmitter);
    // With the flags cleared, neither Burst nor Reuse applies, so dead particles are never reused.
    emitter->getProps().flags = 0;
    emitter->getProps().rate = 20.0f;
    emitter->getProps().lifeMean = 0.25f;
    root->addChild(emitter);
    Core::Ref<SG::Particles> system(new SG::Particles);
    system->addEmitter(emitter);
    root->addChild(system);
    size_t before = 0;
    for (int frame = 0; frame < 20; ++frame) {
        root->updateAll(0.0f);
        // Each of the 20 frames adds exactly two particles, whether or not older ones have died.
        EXPECT_EQ(system->getParticles().size(), before + 2);
        before = system->getParticles().size();
    }
    size_t dead = 0;
    for (const SG::Particle& p : system->getParticles())
        dead += p.life <= 0.0f;
    // Of the 40 particles, more than 30 must have reached life 0 or below and still be in the
    // array.
    EXPECT_GT(dead, 30u);
}

// Farther from the near plane first; depths that are not numbers last.
TEST_F(ParticleSystemTest, DepthSortPutsFarthestFirstAndNaNLast)
{
    Core::Ref<SG::Particles> system(new SG::Particles);
    std::vector<SG::Particle>& particles = system->getParticles();
    particles.resize(300);
    for (size_t i = 0; i < particles.size(); ++i)
        particles[i].position = {0.0f, 0.0f, i % 3 == 0 ? kNaN : -static_cast<float>((i * 37) % 101)};
    // Particles 1 and 2 are not multiples of 3, so they stay among the 200 numeric depths as the
    // two extremes.
    particles[1].position.z = -kInf;
    particles[2].position.z = kInf;
    // For these values the depth comes out as -z - 1, so z = -100 gives 99 and z = 0 gives -1.
    // Minus-infinity z sorts first as +inf, and plus-infinity z sorts last as -inf.
    system->sortByDepth({0.0f, 0.0f, -1.0f, -1.0f});
    size_t numbers = 0;
    while (numbers < particles.size() && !std::isnan(particles[numbers].depth))
        ++numbers;
    EXPECT_EQ(numbers, 200u);
    for (size_t i = numbers; i < particles.size(); ++i)
        EXPECT_TRUE(std::isnan(particles[i].depth)) << i;
    for (size_t i = 1; i < numbers; ++i)
        EXPECT_GE(particles[i - 1].depth, particles[i].depth) << i;
    EXPECT_EQ(particles.front().depth, kInf);
    EXPECT_EQ(particles[1].depth, 99.0f);
    EXPECT_EQ(particles[1].position.z, -100.0f);
    // z = 0 comes from i = 101, the first index after 0 that is not a multiple of 3 and whose
    // (i*37) % 101 is 0.
    EXPECT_EQ(particles[numbers - 2].depth, -1.0f);
    EXPECT_EQ(particles[numbers - 1].depth, -kInf);

    // Without a renderer nothing is sorted.
    std::swap(particles.front(), particles.back());
    system->render(nullptr);
    EXPECT_TRUE(std::isnan(particles.front().depth));
}

// Emission stops at the cap, whatever is owed, while dead particles are
// still born again in place.
TEST_F(ParticleSystemTest, EmissionStopsAtTheCap)
{
    Core::Ref<SG::Particles> system(new SG::Particles);
    // Records without an emitter stand in for the first ones emitted.
    system->getParticles().resize(SG::Particles::kParticleLimit - 3);
    Core::Ref<SG::NewtonEmitter> newton(new SG::NewtonEmitter);
    newton->getProps().pending = kInf;
    system->addEmitter(newton);
    system->update(0.0f);
    ASSERT_EQ(system->getParticles().size(), SG::Particles::kParticleLimit);
    EXPECT_EQ(system->getParticles().back().emitter, newton.get());
    // When the cap stops emission, the owed amount is left untouched, not dropped.
    EXPECT_EQ(newton->getProps().pending, kInf);

    auto fire = burst(kInf);
    fire->getProps().flags |= SG::ParticleEmitterProps::Reuse;
    fire->getProps().lifeMean = 1.0f;
    system->addEmitter(fire);
    SG::Particle& last = system->getParticles().back();
    last.emitter = fire.get();
    // The last record now belongs to the reusing fire emitter. After the update it should hold a
    // fresh particle with the fire emitter's mean life of 1.
    last.life = 0.05f;
    system->update(0.0f);
    EXPECT_EQ(system->getParticles().size(), SG::Particles::kParticleLimit);
    EXPECT_EQ(system->getParticles().back().life, 1.0f);
}

// One update births at most kEmissionLimit particles, from all emitters
// together; what is still owed then is dropped, so it cannot build up.
TEST_F(ParticleSystemTest, EmissionPerUpdateIsClampedAndTheRestDropped)
{
    Core::Ref<SG::Particles> system(new SG::Particles);
    // The two bursts owe 2^30 + 5 emissions together, far beyond one update's limit.
    auto huge = burst(std::ldexp(1.0f, 30));
    auto next = burst(5.0f);
    system->addEmitter(huge);
    system->addEmitter(next);
    system->update(0.0f);
    EXPECT_EQ(system->getParticles().size(), size_t{SG::Particles::kEmissionLimit});
    // Both emitters' debts are cleared, including the second one's, after the shared limit is
    // reached.
    EXPECT_EQ(huge->getProps().pending, 0.0f);
    EXPECT_EQ(next->getProps().pending, 0.0f);

    // A rate far beyond any frame emits the same every update, no more.
    Core::Ref<SG::FireEmitter> flood(new SG::FireEmitter);
    flood->getProps().flags = 0;
    flood->getProps().rate = 1e30f;
    flood->getProps().lifeMean = 100.0f;
    Core::Ref<SG::Particles> flooded(new SG::Particles);
    flooded->addEmitter(flood);
    for (int update = 1; update <= 4; ++update) {
        // The emitter's own update runs first each time, and the system then emits from the rate
        // it owes.
        flood->update(0.0f);
        flooded->update(0.0f);
        // Each update adds exactly kEmissionLimit, so after n updates the size is n times the
        // limit.
        EXPECT_EQ(flooded->getParticles().size(), size_t(update) * SG::Particles::kEmissionLimit);
        EXPECT_EQ(flood->getProps().pending, 0.0f);
    }
}

// A stored scene whose particle system asked for the whole record cap in one
// update: four updates now make at most four clamped emissions.
TEST_F(ParticleSystemTest, StoredBurstSceneEmitsWithinTheClamp)
{
    std::ifstream file(TEST_DATA "/scene-particle-burst-timeout.bin", std::ios::binary);
    ASSERT_TRUE(file);
    std::stringstream record;
    // The stored file holds a SceneResource's body, so the class name and its terminating zero are
    // written in front of it before reading.
    record << "SceneResource" << '\0' << file.rdbuf();
    ASSERT_TRUE(readObject<SG::SceneResource>(record.str()));
    std::vector<SG::Particles*> systems;
    // Walks the whole tree and collects every particle system, so the size check below covers all
    // of them.
    const std::function<void(const Core::Ref<Core::Node>&)> gather = [&](const Core::Ref<Core::Node>& node) {
        if (auto* system = dynamic_cast<SG::Particles*>(node.get()))
            systems.push_back(system);
        for (const auto& child : node->getChildren())
            gather(child);
    };
    // Four updates, in this thread's CPU time: well under a second, where
    // emitting without a clamp took seconds.
    const double seconds = TestSupport::cpuSecondsOf([&] {
        for (const auto& scene : SG::SceneLibrary::instance().getScenes()) {
            gather(scene->getRoot());
            for (float t : {0.0f, 0.5f, 4.0f, -1.0f})
                scene->update(t);
        }
    });
    // The time limit only holds if each update's emission is clamped.
    EXPECT_LT(seconds, 1.0);
    ASSERT_FALSE(systems.empty());
    for (const SG::Particles* system : systems)
        EXPECT_LE(system->getParticles().size(), size_t{4 * SG::Particles::kEmissionLimit});
}

// ---- Operators ---------------------------------------------------------

struct OperatorCase {
    const char* what;
    // Builds a fresh operator for every use, so a run cannot carry state into the next case.
    std::function<Core::Ref<SG::ParticleOperator>()> make;
    // The particle given to the operator; out is the particle expected after one step of 0.1.
    SG::Particle in;
    SG::Particle out;
};

// Any particle field other than these three keeps its default value.
SG::Particle at(const Math::Vector3& position, const Math::Vector3& velocity = {}, const Math::Vector3& force = {})
{
    SG::Particle p;
    p.position = position;
    p.velocity = velocity;
    p.force = force;
    return p;
}

// Takes the particle by value, so the caller's particle is left unchanged.
SG::Particle with(SG::Particle p, std::function<void(SG::Particle&)> change)
{
    change(p);
    return p;
}

template <class T>
std::function<Core::Ref<SG::ParticleOperator>()> make(std::function<void(T&)> configure = {})
{
    return [configure] {
        Core::Ref<T> op(new T);
        if (configure)
            configure(*op);
        // Without computing the transform, a configured rotation such as the Force's turned axis
        // would not apply.
        op->updateTransform();
        return Core::Ref<SG::ParticleOperator>(op);
    };
}

// Only position, velocity, force and intensity are compared, each to within 1e-6.
void expectSame(const SG::Particle& a, const SG::Particle& b, const char* what)
{
    const auto same = [&](const Math::Vector3& x, const Math::Vector3& y, const char* field) {
        EXPECT_NEAR(x.x, y.x, 1e-6f) << what << " " << field;
        EXPECT_NEAR(x.y, y.y, 1e-6f) << what << " " << field;
        EXPECT_NEAR(x.z, y.z, 1e-6f) << what << " " << field;
    };
    same(a.position, b.position, "position");
    same(a.velocity, b.velocity, "velocity");
    same(a.force, b.force, "force");
    EXPECT_NEAR(a.intensity, b.intensity, 1e-6f) << what << " intensity";
}

TEST_F(ParticleSystemTest, OperatorSteps)
{
    const auto radial = make<SG::RadialForce>([](SG::RadialForce& f) {
        f.setRadius(2.0f);
        f.setStrength(3.0f);
    });
    const auto mirror = make<SG::ReflectionPlane>([](SG::ReflectionPlane& r) { r.setFactor(2.0f); });
    const auto sphere = make<SG::ReflectionSphere>([](SG::ReflectionSphere& r) { r.setFactor(1.0f); });
    SG::Particle heavy = at({5, 5, 5});
    heavy.inverseMass = 0.01f;
    const OperatorCase cases[] = {
        {"radial force inside", radial, at({1, 0, 0}), at({1, 0, 0}, {}, {0.3f, 0, 0})},
        {"radial force at the radius", radial, at({2, 0, 0}), at({2, 0, 0})},
        {"radial force at the centre", radial, at({0, 0, 0}), at({0, 0, 0})},
        {"radial pull", make<SG::RadialForce>([](SG::RadialForce& f) { f.setStrength(-1.0f); }),
            at({0, 0.5f, 0}), at({0, 0.5f, 0}, {}, {0, -0.1f, 0})},
        {"force drifts whatever the mass", make<SG::Force>([](SG::Force& f) { f.setStrength(2.0f); }), heavy,
            with(heavy, [](SG::Particle& p) { p.position.z += 0.2f; })},
        {"force along a turned axis", make<SG::Force>([](SG::Force& f) {
             f.setStrength(1.0f);
             f.setRotation({0.0f, static_cast<float>(M_PI / 2), 0.0f});
         }),
            at({0, 0, 0}), at({0, -0.1f, 0})},
        {"force to velocity", make<SG::ForceToVelocity>(), with(at({0, 0, 0}, {}, {1, 0, 0}), [](SG::Particle& p) {
             p.inverseMass = 10.0f;
         }),
            at({0, 0, 0}, {1, 0, 0}, {1, 0, 0})},
        {"plane mirrors", mirror, at({0, -0.5f, 0}, {0, -1, 0}),
            with(at({0, 0.5f, 0}, {0, 1, 0}), [](SG::Particle& p) { p.intensity = 0.95f; })},
        {"plane: in front", mirror, at({0, 0.5f, 0}, {0, -1, 0}), at({0, 0.5f, 0}, {0, -1, 0})},
        {"sphere pushes out", sphere, at({0.5f, 0, 0}),
            with(at({1.25f, 0, 0}), [](SG::Particle& p) { p.intensity = 0.9f; })},
        {"sphere: outside", sphere, at({1.5f, 0, 0}), at({1.5f, 0, 0})},
    };
    for (const auto& c : cases) {
        std::vector<SG::Particle> particles{c.in};
        c.make()->apply(particles, 0.1f);
        expectSame(particles[0], c.out, c.what);
    }

    // Particles without intensity take no part, except in the mesh reflection.
    for (const auto& c : cases)
        for (float intensity : {0.0f, -1.0f}) {
            std::vector<SG::Particle> particles{with(c.in, [&](SG::Particle& p) { p.intensity = intensity; })};
            c.make()->apply(particles, 0.1f);
            expectSame(particles[0], with(c.in, [&](SG::Particle& p) { p.intensity = intensity; }), c.what);
        }
}

// A factor of 0 keeps the motion but makes the intensity minus infinity: the
// particle dies at its emitter's next step.
TEST_F(ParticleSystemTest, FactorZeroKillsAtTheNextStep)
{
    Core::Ref<SG::FireEmitter> emitter(new SG::FireEmitter);
    // Both reflections are built without setting a factor, and the test expects that default to
    // act as 0.
    for (const auto& op : {make<SG::ReflectionPlane>()(), make<SG::ReflectionSphere>()()}) {
        SG::Particle p = at({0.0f, -0.5f, 0.0f}, {0, -1, 0});
        p.life = 5.0f;
        p.emitter = emitter.get();
        std::vector<SG::Particle> particles{p};
        op->apply(particles, 0.1f);
        // The motion is unchanged, but the intensity becomes -inf.
        EXPECT_EQ(particles[0].intensity, -kInf);
        EXPECT_EQ(particles[0].velocity.y, -1.0f);
        EXPECT_EQ(particles[0].position.y, -0.5f);
        // The emitter's next step ends the particle's life at 0.
        emitter->updateParticle(particles[0], 0.1f);
        EXPECT_EQ(particles[0].life, 0.0f);
    }
}

// The mesh's line test is unbounded: a particle far away, moving toward the
// mesh, is reflected and moved on from the crossing in the same step, even
// without intensity.
TEST_F(ParticleSystemTest, MeshReflectionMovesFromTheCrossing)
{
    // A square with flags 0. Face planes are computed here, and the test expects the edge flag to
    // be set during apply.
    auto mesh = SceneTest::square("wall", 0);
    mesh->computeFacePlanes();
    Core::Ref<SG::ReflectionMesh> op(new SG::ReflectionMesh);
    op->setMesh(mesh);
    op->setFactor(2.0f);
    op->setPosition({50, 50, 50}); // the node's place does not count
    op->updateTransform();
    // The particle starts 100 units out with no intensity, yet it is still reflected.
    SG::Particle p = at({0.25f, 0.5f, 100.0f}, {0, 0, -1});
    p.intensity = 0.0f;
    std::vector<SG::Particle> particles{p, at({5, 5, 5}, {1, 0, 0})};
    op->apply(particles, 0.1f);
    EXPECT_TRUE(mesh->getFlags() & SG::Mesh::FaceEdges);
    // It crosses at z = 0, is mirrored to velocity +1 and is placed at z = 0.2, with intensity
    // -0.05.
    expectSame(particles[0], with(at({0.25f, 0.5f, 0.2f}, {0, 0, 1}), [](SG::Particle& q) { q.intensity = -0.05f; }),
        "mesh");
    // A particle moving parallel to the square, away from it, is untouched.
    expectSame(particles[1], at({5, 5, 5}, {1, 0, 0}), "missed");

    // Without a mesh nothing happens.
    op->setMesh(nullptr);
    op->apply(particles, 0.1f);
    // With no mesh the operator changes nothing, so z stays at 0.2 from the previous step.
    EXPECT_EQ(particles[0].position.z, 0.2f);
}

} // namespace
