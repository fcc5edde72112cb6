#include "Scenes.h"

#include "Parameters.h"
#include "scene/Array.h"
#include "scene/Billboard.h"
#include "scene/Camera.h"
#include "scene/Clone.h"
#include "scene/FieldOfViewController.h"
#include "scene/Group.h"
#include "scene/IKController.h"
#include "scene/Light.h"
#include "scene/MeshLibrary.h"
#include "scene/Model.h"
#include "scene/ParticleEmitters.h"
#include "scene/ParticleOperators.h"
#include "scene/Particles.h"
#include "scene/TransformController.h"

namespace Example {

using Core::Ref;

namespace {

template <class T>
Ref<T> named(const std::string& name, const Math::Vector3& position)
{
    Ref<T> node(new T);
    node->setName(name);
    node->setPosition(position);
    return node;
}

} // namespace

Ref<SG::Scene> world()
{
    const auto mesh = [](const char* name) { return SG::MeshLibrary::instance().find(name); };
    auto root = named<SG::Group>("world", {0, 0, 0});

    auto spinner = named<SG::Model>("spinner", {0, 0, 0});
    spinner->setMesh(mesh("torus.msh"));
    Ref<SG::TransformController> glide(new SG::TransformController);
    keyframes(*glide, "Position", {{0.0f, {-4, 0, 0}}, {12.0f, {4, 0, 0}}});
    animate<Core::Vector3Variable>(*glide, "Rotation", "time * 1.5", 1);
    spinner->addController(glide);
    root->addChild(spinner);

    auto twin = named<SG::Clone>("twin", {0, 3, 0});
    twin->setTarget(spinner);
    root->addChild(twin);

    auto row = named<SG::Array>("row", {0, -3, 0});
    row->setMesh(mesh("torus.msh"));
    row->setCounts({3, 1, 1});
    row->setSpacing({3, 1, 1});
    root->addChild(row);

    auto globe = named<SG::Model>("globe", {0, 0, -5});
    globe->setMesh(mesh("globe.lwo"));
    root->addChild(globe);

    auto glow = named<SG::Billboard>("glow", {0, 0, -6});
    glow->setSize(4.0f, 4.0f);
    root->addChild(glow);

    root->addChild(named<SG::DirectionalLight>("sun", {0, 10, 10}));
    root->addChild(named<SG::PointLight>("lamp", {2, 2, 2}));

    // Sparks rise from a hearth and are drawn in by a swirl around it.
    auto hearth = named<SG::FireEmitter>("hearth", {-3, -2, 2});
    SG::ParticleEmitterProps& fire = hearth->getProps();
    fire.flags = SG::ParticleEmitterProps::Reuse;
    fire.rate = 60.0f;
    fire.lifeMean = 1.5f;
    fire.lifeVariation = 0.5f;
    fire.intensityDecay = 0.6f;
    fire.sizeMean = 0.2f;
    fire.sizeChange = 0.1f;
    fire.spread = 0.8f;
    fire.baseVelocity = {0.3f, 2.0f, 0.3f};
    fire.colorMean = {1.0f, 0.6f, 0.2f, 1.0f};
    fire.colorVariation = {0.0f, 0.2f, 0.1f, 0.0f};
    root->addChild(hearth);
    auto swirl = named<SG::RadialForce>("swirl", {-3, 0, 2});
    swirl->setRadius(3.0f);
    swirl->setStrength(-1.5f);
    root->addChild(swirl);
    auto drive = named<SG::ForceToVelocity>("drive", {0, 0, 0});
    root->addChild(drive);
    auto sparks = named<SG::Particles>("sparks", {0, 0, 0});
    sparks->addEmitter(hearth);
    sparks->addOperator(swirl);
    sparks->addOperator(drive);
    root->addChild(sparks);

    // A two-link arm whose fingertip reaches for a lure that circles in
    // front of it: the shoulder moves in x and y, the elbow in y.
    auto lure = named<SG::Group>("lure", {0, 0, 0});
    Ref<SG::TransformController> circle(new SG::TransformController);
    animate<Core::Vector3Variable>(*circle, "Position", "4 + cos(time)", 0);
    animate<Core::Vector3Variable>(*circle, "Position", "1 + sin(time)", 1);
    lure->addController(circle);
    root->addChild(lure);
    auto shoulder = named<SG::Group>("shoulder", {2, -1, 0});
    auto elbow = named<SG::Group>("elbow", {1.5f, 0, 0});
    auto fingertip = named<SG::Group>("fingertip", {1, 0, 0});
    const auto joint = [](const std::string& name, std::array<uint8_t, 3> enabled) {
        auto j = named<SG::IKJoint>(name, {0, 0, 0});
        SG::IKJoint::Freedom& f = j->getTranslation();
        f.enabled = enabled;
        f.minimum = {-2, -2, -2};
        f.maximum = {2, 2, 2};
        f.stepFactor = {0.5f, 0.5f, 0.5f};
        return j;
    };
    auto shoulderJoint = joint("shoulder joint", {1, 1, 0});
    auto elbowJoint = joint("elbow joint", {0, 1, 0});
    shoulder->addChild(shoulderJoint);
    elbow->addChild(elbowJoint);
    elbow->addChild(fingertip);
    shoulder->addChild(elbow);
    root->addChild(shoulder);
    auto grasp = named<SG::IKGoal>("grasp", {0, 0, 0});
    grasp->setTarget(lure);
    grasp->setEffector(fingertip);
    grasp->setWeight(1.0f);
    root->addChild(grasp);
    auto reach = named<SG::IKController>("reach", {0, 0, 0});
    reach->addJoint(shoulderJoint);
    reach->addJoint(elbowJoint);
    reach->addGoal(grasp);
    root->addChild(reach);

    auto wide = named<SG::PerspectiveCamera>("wide", {0, 2, 14});
    Ref<SG::FieldOfViewController> zoom(new SG::FieldOfViewController);
    keyframes(*zoom, "Field Of View", {{0.0f, 60.0f}, {6.0f, 30.0f}});
    wide->addController(zoom);
    root->addChild(wide);
    auto closer = named<SG::PerspectiveCamera>("near", {0, 1, 6});
    root->addChild(closer);

    Ref<SG::Scene> scene(new SG::Scene);
    scene->setName("world");
    scene->setRoot(root);
    scene->addCamera(wide, 0.0f);
    scene->addCamera(closer, 6.0f);
    return scene;
}

} // namespace Example
