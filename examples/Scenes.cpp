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
#include "scene/ScenePPL.h"
#include "scene/TransformController.h"
#include "render/ShaderLibrary.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// The rotation that turns a camera at `from` towards `to`, level (its right
// axis horizontal). A camera looks along -z; its view undoes the turns
// rotationYXZ(-x, -y, -z), so its axes are the columns of Rz(-z) Rx(-y)
// Ry(-x) in GL's sense, from which the angles follow.
Math::Vector3 lookAt(const Math::Vector3& from, const Math::Vector3& to)
{
    Math::Vector3 forward = to - from;
    forward.normalize();
    Math::Vector3 right = forward.cross({0.0f, 1.0f, 0.0f});
    right.normalize();
    const Math::Vector3 up = right.cross(forward);
    const float heading = std::atan2(-right.z, -forward.z);
    const float pitch = std::asin(std::clamp(up.z, -1.0f, 1.0f));
    const float roll = std::atan2(-up.x, up.y);
    return {-heading, -pitch, -roll};
}

// Where a flying camera is at a time, and what it looks at.
struct PathKey {
    float time;
    Math::Vector3 at, target;
};

// A transform controller that moves its camera linearly through the keys.
Ref<SG::TransformController> path(std::initializer_list<PathKey> keys)
{
    Ref<SG::TransformController> controller(new SG::TransformController);
    Ref<Math::Vector3Envelope> position(new Math::Vector3Envelope), rotation(new Math::Vector3Envelope);
    for (const auto& [time, at, target] : keys) {
        const Math::Vector3 turn = lookAt(at, target);
        const float p[] = {at.x, at.y, at.z}, r[] = {turn.x, turn.y, turn.z};
        for (size_t c = 0; c < 3; ++c) {
            position->getComponent(c)->addKey(Math::Envelope::makeLinearKey(p[c], time));
            rotation->getComponent(c)->addKey(Math::Envelope::makeLinearKey(r[c], time));
        }
    }
    variable<Core::Vector3Variable>(*controller, "Position").setEnvelope(position);
    variable<Core::Vector3Variable>(*controller, "Rotation").setEnvelope(rotation);
    return controller;
}

Ref<Rend::Shader> stateSet(const char* name)
{
    return Rend::ShaderLibrary::instance().find(name);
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
    glow->setShader(stateSet("glow"));
    glow->setLit(0);
    root->addChild(glow);

    root->addChild(named<SG::DirectionalLight>("sun", {0, 10, 10}));
    // A warm lamp whose sprite shows where it hangs: a square reaching
    // 1 / (linear fall-off) = 0.8 units each way.
    auto lamp = named<SG::PointLight>("lamp", {2, 2, 2});
    lamp->setColors({0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.8f, 0.5f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    lamp->setAttenuation(1.0f, 1.25f, 0.0f);
    lamp->setShader(stateSet("sprite"));
    lamp->setLit(0);
    root->addChild(lamp);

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

    // Both cameras look at the middle, so the flight sets off without a jump.
    const Math::Vector3 middle{0, 0, -2};
    auto wide = named<SG::PerspectiveCamera>("wide", {0, 2, 14});
    wide->setRotation(lookAt(wide->getPosition(), middle));
    Ref<SG::FieldOfViewController> zoom(new SG::FieldOfViewController);
    keyframes(*zoom, "Field Of View", {{0.0f, 60.0f}, {3.0f, 40.0f}});
    wide->addController(zoom);
    root->addChild(wide);
    // From where the wide camera stands, with the lens it closed to, round
    // to the left past the sparks and up over the globe, looking at the
    // middle all the way.
    auto flight = named<SG::PerspectiveCamera>("flight", {0, 2, 14});
    flight->setFieldOfView(40.0f);
    flight->addController(path({{3.0f, {0, 2, 14}, middle}, {3.5f, {-4, 2, 13}, middle}, {4.0f, {-7, 2.5f, 10}, middle},
        {4.5f, {-10, 3, 6.5f}, middle}, {5.0f, {-11, 4, 2}, middle}, {5.5f, {-10, 6, -3}, middle},
        {6.0f, {-7, 8, -7}, middle}}));
    root->addChild(flight);

    Ref<SG::Scene> scene(new SG::Scene);
    scene->setName("world");
    scene->setRoot(root);
    scene->addCamera(wide, 0.0f);
    scene->addCamera(flight, 3.0f);
    return scene;
}

namespace {

// A far place behind every camera of the lab, where a light's bounds lie
// outside the view and the light is not collected.
const Math::Vector3 kAway{0.0f, 0.0f, 100000.0f};

// Keys that keep the light away except from `from` to `to`, when it moves
// from `start` to `end`. The keys are stepped: the light appears and leaves
// at once.
void takeTurn(SG::Light& light, float from, float to, const Math::Vector3& start, const Math::Vector3& end)
{
    Ref<SG::TransformController> controller(new SG::TransformController);
    Ref<Math::Vector3Envelope> position(new Math::Vector3Envelope);
    const float away[] = {kAway.x, kAway.y, kAway.z}, s[] = {start.x, start.y, start.z}, e[] = {end.x, end.y, end.z};
    for (size_t c = 0; c < 3; ++c) {
        Math::Envelope& k = *position->getComponent(c);
        if (from > 0.0f) // a key at the time itself would hold the light away then
            k.addKey(Math::Envelope::makeSteppedKey(away[c], 0.0f));
        k.addKey(Math::Envelope::makeSteppedKey(s[c], from));
        k.addKey(Math::Envelope::makeLinearKey(e[c], to));
        k.addKey(Math::Envelope::makeSteppedKey(away[c], to + 0.001f));
    }
    variable<Core::Vector3Variable>(*controller, "Position").setEnvelope(position);
    setVector3(*controller, "Rotation", light.getRotation().x, light.getRotation().y, light.getRotation().z);
    light.addController(controller);
}

} // namespace

Ref<SG::Scene> lab(Ref<SG::Group> deformers, Ref<SG::Group> meshControllers)
{
    auto root = named<SG::Group>("lab", {0, 0, 0});
    root->addChild(deformers);
    meshControllers->setPosition({0, 0, 3});
    root->addChild(meshControllers);

    const Rend::Color4 ambient{0.12f, 0.12f, 0.15f, 1.0f}, white{1.0f, 1.0f, 1.0f, 1.0f};
    auto sun = named<SG::DirectionalLight>("sun", {0, 0, 0});
    sun->setRotation({-0.6f, -0.5f, 0.0f});
    sun->setColors(ambient, {1.0f, 0.95f, 0.85f, 1.0f}, white);
    takeTurn(*sun, 0.0f, 2.0f, {0, 10, 10}, {0, 10, 10});
    root->addChild(sun);
    auto lamp = named<SG::PointLight>("lamp", {0, 0, 0});
    lamp->setColors(ambient, {1.0f, 0.6f, 0.3f, 1.0f}, white);
    lamp->setAttenuation(0.3f, 0.1f, 0.0f);
    takeTurn(*lamp, 2.0f, 4.0f, {-8, 1, 2.5f}, {8, -3, 4});
    root->addChild(lamp);
    auto spot = named<SG::SpotLight>("spot", {0, 0, 0});
    spot->setRotation({0.0f, 1.5707964f, 0.0f}); // the cone points down
    spot->setColors(ambient, {0.5f, 0.8f, 1.0f, 1.0f}, white);
    spot->setCone(25.0f, 4.0f);
    takeTurn(*spot, 4.0f, 6.0f, {8, 6, 1.5f}, {-8, 6, 1.5f});
    root->addChild(spot);

    auto dolly = named<SG::PerspectiveCamera>("dolly", {0, 0, 0});
    dolly->setFieldOfView(50.0f);
    dolly->addController(path({{0.0f, {-8, 2, 13}, {-8, -2, 0}}, {6.0f, {8, 2, 13}, {8, -2, 0}}}));
    root->addChild(dolly);

    Ref<SG::Scene> scene(new SG::ScenePPL);
    scene->setName("lab");
    scene->setRoot(root);
    scene->addCamera(dolly, 0.0f);
    return scene;
}

} // namespace Example
