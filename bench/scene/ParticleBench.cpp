// One frame of a particle system with N live particles (a fire emitter, a
// radial force and force-to-velocity: the update, then the depth sort that
// drawing starts with), and one solver frame of a 10-joint inverse-kinematics
// chain with two goals.
#include "scene/Group.h"
#include "scene/IKController.h"
#include "scene/ParticleEmitters.h"
#include "scene/ParticleOperators.h"
#include "scene/Particles.h"
#include "support/TestRenderer.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ParticleFrame(benchmark::State& state)
{
    const auto count = static_cast<float>(state.range(0));
    TestSupport::TestRenderer renderer(1.0 / 60.0);
    renderer.getFrustum().setPlane(4, {0.0f, 0.0f, -1.0f, 0.0f});

    Core::Ref<SG::FireEmitter> fire(new SG::FireEmitter);
    SG::ParticleEmitterProps& props = fire->getProps();
    props.flags = SG::ParticleEmitterProps::Burst;
    props.pending = count;
    props.lifeMean = 1e9f; // all stay alive
    props.intensityDecay = 0.0f;
    props.sizeChange = 0.0f;
    props.spread = 0.5f;
    props.baseVelocity = {0.0f, 1.0f, 0.0f};
    Core::Ref<SG::RadialForce> radial(new SG::RadialForce);
    radial->setRadius(1e6f);
    Core::Ref<SG::Particles> system(new SG::Particles);
    system->addEmitter(fire);
    system->addOperator(radial);
    system->addOperator(Core::Ref<SG::ParticleOperator>(new SG::ForceToVelocity));
    // The first frame emits them all and makes the sort's room.
    system->update(0.0f);
    system->sortByDepth(renderer.getFrustum().getPlane(4));

    for (auto _ : state) {
        system->update(0.0f);
        system->sortByDepth(renderer.getFrustum().getPlane(4));
    }
    state.counters["particles"] = static_cast<double>(system->getParticles().size());
}
BENCHMARK(BM_ParticleFrame)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

constexpr int kJoints = 10;

// A chain of driven nodes, each one unit along x from the last, each with a
// joint that may move along y and turn about z; goals pull the middle and
// the tip toward two targets.
void BM_IKSolverFrame(benchmark::State& state)
{
    Core::Ref<SG::Group> root(new SG::Group);
    Core::Ref<SG::IKController> controller(new SG::IKController);
    Core::Ref<SG::Node> parent = root;
    std::vector<Core::Ref<SG::Node>> driven;
    for (int j = 0; j < kJoints; ++j) {
        Core::Ref<SG::Group> node(new SG::Group);
        node->setPosition({j ? 1.0f : 0.0f, 0.0f, 0.0f});
        Core::Ref<SG::IKJoint> joint(new SG::IKJoint);
        for (SG::IKJoint::Freedom* f : {&joint->getTranslation(), &joint->getRotation()}) {
            f->minimum = {-2.0f, -2.0f, -2.0f};
            f->maximum = {2.0f, 2.0f, 2.0f};
            f->stepFactor = {0.5f, 0.5f, 0.5f};
        }
        joint->getTranslation().enabled[1] = 1;
        joint->getRotation().enabled[2] = 1;
        node->addChild(joint);
        parent->addChild(node);
        controller->addJoint(joint);
        driven.push_back(node);
        parent = node;
    }
    for (const auto& [effector, at] : {std::pair{driven[kJoints / 2], Math::Vector3{3.0f, 2.0f, 0.0f}},
             std::pair{driven.back(), Math::Vector3{6.0f, 4.0f, 1.0f}}}) {
        Core::Ref<SG::Group> target(new SG::Group);
        target->setPosition(at);
        root->addChild(target);
        Core::Ref<SG::IKGoal> goal(new SG::IKGoal);
        goal->setTarget(target);
        goal->setEffector(effector);
        goal->setWeight(1.0f);
        controller->addGoal(goal);
    }
    root->updateAll(0.0f);
    for (auto _ : state)
        controller->update(0.0f);
}
BENCHMARK(BM_IKSolverFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
