#include "Scenes.h"

#include "Parameters.h"
#include "scene/Array.h"
#include "scene/Billboard.h"
#include "scene/Camera.h"
#include "scene/Clone.h"
#include "scene/FieldOfViewController.h"
#include "scene/Group.h"
#include "scene/Light.h"
#include "scene/MeshLibrary.h"
#include "scene/Model.h"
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
