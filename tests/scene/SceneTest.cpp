// Scenes, the scene resource and the scene library.
#include "SceneFixture.h"
#include "SceneRecords.h"
#include "TestMeshes.h"
#include "scene/Array.h"
#include "scene/BevelController.h"
#include "scene/Billboard.h"
#include "scene/Camera.h"
#include "scene/Clone.h"
#include "scene/Deformers.h"
#include "scene/ExtrudeController.h"
#include "scene/FieldOfViewController.h"
#include "scene/Group.h"
#include "scene/IKController.h"
#include "scene/IKGoal.h"
#include "scene/IKJoint.h"
#include "scene/LagControllers.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/MeshResource.h"
#include "scene/Model.h"
#include "scene/MorphController.h"
#include "scene/ParticleEmitters.h"
#include "scene/ParticleOperators.h"
#include "scene/Particles.h"
#include "scene/Scene.h"
#include "scene/ScenePPL.h"
#include "scene/SceneResource.h"
#include "scene/Switch.h"
#include "scene/TransformController.h"
#include "support/Floats.h"

#include <cmath>
#include <limits>
#include <typeindex>

using namespace SceneRecords;

namespace {

using TestSupport::kNaN;

// Builds the serialised bytes of a perspective camera node with the given name and three fixed
// float fields; the schedule tests only use the name, which entries look up in the tree.
std::string camera(const std::string& name)
{
    return node("PerspectiveCamera", {.name = name}, ByteWriter().f32(1).f32(256).f32(45).data());
}

// A root "root" holding cameras "a" to "d".
std::string rootWithCameras()
{
    // Every schedule entry below names one of "a" to "d", so they all resolve; names such as "zz"
    // or "missing" are not found in this tree and leave the entry without a camera.
    return node("Group", {.name = "root", .children = {camera("a"), camera("b"), camera("c"), camera("d")}});
}

// The base is qualified with `::` because inside this anonymous namespace the name SceneTest now
// means this fixture class, which hides the outer SceneTest namespace that holds SceneFixture.
class SceneTest : public ::SceneTest::SceneFixture {
protected:
    // The name of the camera the scene gives at the time, or "none".
    static std::string cameraAt(const SG::Scene& scene, float time)
    {
        // findCamera gives a null reference when no entry applies at that time, and that case is
        // reported as "none".
        auto found = scene.findCamera(time);
        return found ? found->getName() : "none";
    }
};

// Each entry starts at its time and lasts until a later entry starts. With c@10, a@0 and b@5, a
// query at 7 picks b because 5 is the latest start not after 7. A query at -1 comes before every
// start and gets none. A lone entry answers every query, even one before its time or NaN. An entry
// whose time is NaN is never chosen. An entry with an unknown name blocks the earlier ones until
// the next entry starts.
TEST_F(SceneTest, CameraSchedule)
{
    // `what` labels the failure message; `queries` pairs a time with the camera name expected at
    // that time.
    const struct {
        const char* what;
        std::vector<CameraEntry> entries;
        std::vector<std::pair<float, const char*>> queries;
    } cases[] = {
        {"stored out of order", {{"c", 10}, {"a", 0}, {"b", 5}},
            {{-1, "none"}, {0, "a"}, {3, "a"}, {5, "b"}, {7, "b"}, {10, "c"}, {1e9f, "c"}, {kNaN, "none"}}},
        {"a single entry serves every time", {{"d", 4}}, {{0, "d"}, {4, "d"}, {-100, "d"}, {kNaN, "d"}}},
        {"equal times: the last stored", {{"a", 2}, {"b", 2}, {"c", 1}}, {{1.5f, "c"}, {2, "b"}, {3, "b"}}},
        {"a time that is no number is never reached", {{"a", kNaN}, {"b", 1}}, {{0, "none"}, {2, "b"}}},
        {"an unknown camera name", {{"zz", 0}, {"a", 5}}, {{1, "none"}, {6, "a"}}},
        {"no entries", {}, {{0, "none"}}},
    };
    for (const auto& c : cases) {
        // Each case reads a fresh scene from bytes, so no camera choice carries over from an
        // earlier case.
        auto read = readObject<SG::Scene>(scene("s", rootWithCameras(), c.entries));
        for (const auto& [time, name] : c.queries)
            EXPECT_EQ(cameraAt(*read, time), name) << c.what << " at " << time;
    }

    // A default-constructed scene has no root; it must still answer "none" and update without
    // choosing a camera.
    SG::Scene rootless;
    EXPECT_EQ(cameraAt(rootless, 0), "none");
    rootless.update(1.0f);
    EXPECT_FALSE(rootless.getCurrentCamera());
}

// a and d both start at 0 and were stored a before d, and a stable sort keeps that order, giving
// "a d b c". Writing uses the sorted order, so the bytes match the sorted input and not the order
// the entries were read in.
TEST_F(SceneTest, EntriesAreSortedStablyAndWrittenSorted)
{
    const std::string bytes = scene("s", rootWithCameras(), {{"c", 10}, {"a", 0}, {"b", 5}, {"d", 0}});
    auto s = readObject<SG::Scene>(bytes);
    std::vector<std::string> order;
    for (const auto& e : s->getCameras())
        order.push_back(e.camera->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "d", "b", "c"}));
    EXPECT_EQ(bytesOf(s), scene("s", rootWithCameras(), {{"a", 0}, {"d", 0}, {"b", 5}, {"c", 10}}));
}

// The root group's position of x=10 reaches camera b only if update first refreshes world
// transforms and then picks the camera. Time 6 is past b's start at 5, and time -1 is before a's
// start at 0, which clears the choice.
TEST_F(SceneTest, UpdateWalksTheTreeThenPicksTheCamera)
{
    auto s = readObject<SG::Scene>(scene("s",
        node("Group", {.name = "root", .children = {camera("a"), camera("b")}, .position = {10, 0, 0}}),
        {{"a", 0}, {"b", 5}}));
    // Reading alone does not choose a camera, even though the schedule has entries; only update
    // does.
    EXPECT_FALSE(s->getCurrentCamera());
    s->update(6.0f);
    ASSERT_TRUE(s->getCurrentCamera());
    EXPECT_EQ(s->getCurrentCamera()->getName(), "b");
    EXPECT_EQ(s->getCurrentCamera()->getWorldPosition().x, 10.0f);
    s->update(-1.0f);
    EXPECT_FALSE(s->getCurrentCamera());
}

// An entry whose name is not in the tree keeps its name; a camera renamed
// after reading is written by its new name.
TEST_F(SceneTest, EntryNamesSurviveTheRoundTrip)
{
    // The first entry names a node that is absent, so its camera stays null; the second resolves
    // to camera "a".
    auto s = readObject<SG::Scene>(scene("s", rootWithCameras(), {{"missing", 1}, {"a", 2}}));
    ASSERT_EQ(s->getCameras().size(), 2u);
    EXPECT_FALSE(s->getCameras()[0].camera);
    // The entry refers to the node itself and not to a copy of its name, so a rename after reading
    // changes the name that gets written.
    s->getCameras()[1].camera->setName("renamed");
    const std::string renamedRoot = node("Group", {.name = "root",
        .children = {camera("renamed"), camera("b"), camera("c"), camera("d")}});
    EXPECT_EQ(bytesOf(s), scene("s", renamedRoot, {{"missing", 1}, {"renamed", 2}}));
}

TEST_F(SceneTest, ResourceFillsTheLibrary)
{
    // The library is a process-wide singleton, and reading a scene resource fills it as a side
    // effect of readObject.
    auto& library = SG::SceneLibrary::instance();
    // The resource is written with the name "stored-name", yet it reports "scenes.sg" below.
    // Writing it back then matches the default-named resource.
    const std::string first = sceneResource({scene("One", rootWithCameras(), {{"a", 0}}),
        scene("Two", node("Group", {.name = "r"}), {})}, "stored-name");
    auto resource = readObject<SG::SceneResource>(first);
    EXPECT_EQ(resource->getName(), "scenes.sg");
    // The header keeps the four magic bytes exactly as read.
    EXPECT_EQ(std::string(resource->getHeader().magic.data(), 4), "SCEN");
    ASSERT_EQ(library.getScenes().size(), 2u);
    ASSERT_TRUE(library.find("One"));
    EXPECT_EQ(library.find("One")->getName(), "One");
    // Lookup is exact and case-sensitive: a different case, a prefix or an empty name all find
    // nothing.
    EXPECT_FALSE(library.find("one"));
    EXPECT_FALSE(library.find("On"));
    EXPECT_FALSE(library.find(""));

    // Written back under its own name.
    EXPECT_EQ(bytesOf(resource), sceneResource({scene("One", rootWithCameras(), {{"a", 0}}),
        scene("Two", node("Group", {.name = "r"}), {})}));

    // A second list replaces the first.
    readObject<SG::SceneResource>(sceneResource({scene("Three", rootWithCameras(), {})}));
    // Reading a second resource replaces the library's contents instead of adding to them, so
    // "One" is gone.
    ASSERT_EQ(library.getScenes().size(), 1u);
    EXPECT_FALSE(library.find("One"));
    EXPECT_TRUE(library.find("Three"));

    // `add` appends a scene once.
    auto three = library.find("Three");
    // Adding a scene that is already present, or adding null, leaves the count unchanged.
    library.add(three);
    library.add(nullptr);
    EXPECT_EQ(library.getScenes().size(), 1u);
}

// Two scenes holding every node kind and both controllers, their meshes and
// state sets in the libraries: read, checked, written back unchanged.
TEST_F(SceneTest, FullListRoundTripsByteForByte)
{
    // The mesh "ball" and the shader "glow" are registered before reading, so the names stored in
    // the node records resolve to these objects.
    SG::MeshLibrary::instance().add(::SceneTest::square("ball", SG::Mesh::ClientMemory));
    Rend::ShaderLibrary::instance().add(Core::Ref<Rend::Shader>(new Rend::Shader("glow")));
    // The three colour blocks are shared by all four lights, and each light kind appends its own
    // fields after them.
    const std::string lit = colors({0.1f, 0.1f, 0.1f, 1}, {1, 0.5f, 0.25f, 1}, {1, 1, 1, 1});
    const std::string root = node("Group",
        {.name = "root",
            .children =
                {node("Model", {.name = "hero", .position = {1, 2, 3}, .controllers = {transformController({4, 5, 6})}},
                     ByteWriter().str("ball").data()),
                    node("Array", {.name = "grid"},
                        ByteWriter().str("ball").f32(2).f32(2).f32(2).i32(3).i32(2).i32(1).data()),
                    node("Clone", {.name = "double", .position = {-4, 0, 0}}, ByteWriter().str("hero").data()),
                    node("Billboard", {.name = "flare"}, ByteWriter().u32(1).f32(2).f32(3).str("glow").data()),
                    node("PerspectiveCamera", {.name = "eye", .controllers = {fieldOfViewController(60)}},
                        ByteWriter().f32(0.5f).f32(500).f32(50).data()),
                    node("OrthographicCamera", {.name = "top", .rotation = {0, 1.5f, 0}},
                        ByteWriter().f32(20).f32(15).f32(100).data()),
                    node("DirectionalLight", {.name = "sun"}, lit),
                    node("SpotLight", {.name = "spot"}, lit + ByteWriter().f32(20).f32(2).f32(1).f32(0.5f).f32(0).data()),
                    node("PointLight", {.name = "bulb"}, lit + ByteWriter().f32(1).f32(0).f32(0.1f).str("glow").data()),
                    node("ProjectiveLight", {.name = "slide"}, lit + ByteWriter().f32(128).f32(30).data()),
                    node("Switch", {.name = "choice", .children = {node("Group", {.name = "option"})}})}});
    // "Intro" schedules "eye" at time 0 and "top" at time 5; "Outro" is a bare tree with no
    // schedule.
    const std::string bytes = sceneResource({scene("Intro", root, {{"eye", 0}, {"top", 5}}),
        scene("Outro", node("Group", {.name = "end"}), {})});
    auto resource = readObject<SG::SceneResource>(bytes);

    auto& library = SG::SceneLibrary::instance();
    ASSERT_EQ(library.getScenes().size(), 2u);
    auto intro = library.find("Intro");
    ASSERT_TRUE(intro);
    // 11 children in all: hero, grid, double, flare, eye, top, sun, spot, bulb, slide and choice.
    // The switch's option is a grandchild and is not counted.
    EXPECT_EQ(intro->getRoot()->getChildren().size(), 11u);
    auto hero = Core::dynamicCast<SG::Model>(intro->getRoot()->find("hero"));
    ASSERT_TRUE(hero && hero->getMesh());
    EXPECT_EQ(hero->getMesh()->getName(), "ball");
    // The model keeps one rest position per vertex of the mesh it resolved, which gives four here.
    EXPECT_EQ(hero->getRestPositions().size(), 4u);
    EXPECT_TRUE(hero->getTransformController());
    auto grid = Core::dynamicCast<SG::Array>(intro->getRoot()->find("grid"));
    // The array looks up "ball" in the same library, so it shares the model's mesh object.
    EXPECT_EQ(grid->getMesh(), hero->getMesh());
    // The three int32 counts follow the three floats in the array's record and are read in the
    // stored order 3, 2, 1.
    EXPECT_EQ(grid->getCounts(), (std::array<int32_t, 3>{3, 2, 1}));
    // The clone's stored name "hero" resolves to that very node in the tree.
    EXPECT_EQ(Core::dynamicCast<SG::Clone>(intro->getRoot()->find("double"))->getTarget(), hero);
    EXPECT_EQ(Core::dynamicCast<SG::Billboard>(intro->getRoot()->find("flare"))->getShader()->getName(), "glow");
    EXPECT_EQ(Core::dynamicCast<SG::PointLight>(intro->getRoot()->find("bulb"))->getShader()->getName(), "glow");
    ASSERT_EQ(intro->getCameras().size(), 2u);
    EXPECT_EQ(intro->getCameras()[1].camera->getName(), "top");
    // The bytes written back equal the bytes read, so every field, including the names resolved
    // above, makes the round trip.
    EXPECT_EQ(bytesOf(resource), bytes);

    // At 6, "top" (start 5) follows "eye" (start 0). The transform controller sets hero's x to 4
    // over its stored 1. The field-of-view controller gives 60 over the stored 50.
    intro->update(6.0f);
    EXPECT_EQ(intro->getCurrentCamera()->getName(), "top");
    EXPECT_EQ(hero->getWorldPosition().x, 4.0f) << "the controller's position";
    EXPECT_EQ(Core::dynamicCast<SG::PerspectiveCamera>(intro->getRoot()->find("eye"))->getFieldOfView(), 60.0f);

    // Without the mesh and the state set, the names are written back empty.
    SG::SceneLibrary::instance().clear();
    SG::MeshLibrary::instance().clear();
    Rend::ShaderLibrary::destroy();
    // With the mesh library empty, the model's "ball" finds no mesh, and the model writes an empty
    // name in its place.
    auto bare = readObject<SG::SceneResource>(sceneResource(
        {scene("Bare", node("Group", {.name = "r", .children = {node("Model", {.name = "m"}, ByteWriter().str("ball").data())}}), {})}));
    EXPECT_EQ(bytesOf(bare), sceneResource(
        {scene("Bare", node("Group", {.name = "r", .children = {node("Model", {.name = "m"}, ByteWriter().str("").data())}}), {})}));
}

// Each class is made by its registered name and writes that name back;
// abstract bases and names in other letter case make nothing.
TEST_F(SceneTest, ClassesAreCreatedByTheirExactNames)
{
    // Each registered name is paired with the exact dynamic type the registry must build for it.
    const struct {
        const char* name;
        std::type_index type;
    } classes[] = {
        {"Array", typeid(SG::Array)},
        {"Billboard", typeid(SG::Billboard)},
        {"Clone", typeid(SG::Clone)},
        {"PerspectiveCamera", typeid(SG::PerspectiveCamera)},
        {"OrthographicCamera", typeid(SG::OrthographicCamera)},
        {"Particles", typeid(SG::Particles)},
        {"Mesh", typeid(SG::Mesh)},
        {"Model", typeid(SG::Model)},
        {"DirectionalLight", typeid(SG::DirectionalLight)},
        {"SpotLight", typeid(SG::SpotLight)},
        {"PointLight", typeid(SG::PointLight)},
        {"ProjectiveLight", typeid(SG::ProjectiveLight)},
        {"Switch", typeid(SG::Switch)},
        {"Group", typeid(SG::Group)},
        {"IKController", typeid(SG::IKController)},
        {"IKGoal", typeid(SG::IKGoal)},
        {"IKJoint", typeid(SG::IKJoint)},
        {"BendController", typeid(SG::BendController)},
        {"BevelController", typeid(SG::BevelController)},
        {"ExtrudeController", typeid(SG::ExtrudeController)},
        {"Pole1DController", typeid(SG::Pole1DController)},
        {"Pole2DController", typeid(SG::Pole2DController)},
        {"Taper1DController", typeid(SG::Taper1DController)},
        {"Taper2DController", typeid(SG::Taper2DController)},
        {"TwistController", typeid(SG::TwistController)},
        {"SinWaveController", typeid(SG::SinWaveController)},
        {"VortexController", typeid(SG::VortexController)},
        {"SinNormalController", typeid(SG::SinNormalController)},
        {"WaveController", typeid(SG::WaveController)},
        {"FieldOfViewController", typeid(SG::FieldOfViewController)},
        {"TransformController", typeid(SG::TransformController)},
        {"PerlinController", typeid(SG::PerlinController)},
        {"MeltController", typeid(SG::MeltController)},
        {"VectorSlimeController", typeid(SG::VectorSlimeController)},
        {"LazyPointsController", typeid(SG::LazyPointsController)},
        {"Scene", typeid(SG::Scene)},
        {"ScenePPL", typeid(SG::ScenePPL)},
        {"SceneResource", typeid(SG::SceneResource)},
        {"MeshResource", typeid(SG::MeshResource)},
        {"RadialForce", typeid(SG::RadialForce)},
        {"ReflectionPlane", typeid(SG::ReflectionPlane)},
        {"ReflectionSphere", typeid(SG::ReflectionSphere)},
        {"ReflectionMesh", typeid(SG::ReflectionMesh)},
        {"Force", typeid(SG::Force)},
        {"ForceToVelocity", typeid(SG::ForceToVelocity)},
        {"BubbleEmitter", typeid(SG::BubbleEmitter)},
        {"FireEmitter", typeid(SG::FireEmitter)},
        {"NewtonEmitter", typeid(SG::NewtonEmitter)},
        {"RainEmitter", typeid(SG::RainEmitter)},
        {"SmokeEmitter", typeid(SG::SmokeEmitter)},
        {"SphereEmitter", typeid(SG::SphereEmitter)},
        {"BrownianEmitter", typeid(SG::BrownianEmitter)},
        {"MorphController", typeid(SG::MorphController)},
    };
    auto& registry = Core::CreatorRegistry::instance();
    for (const auto& c : classes) {
        auto object = registry.create(c.name);
        ASSERT_TRUE(object) << c.name;
        // typeid of the dereferenced object yields its dynamic type, so a creator that built a
        // base or a sibling class fails here.
        const Core::Streamable& made = *object;
        EXPECT_EQ(std::type_index(typeid(made)), c.type) << c.name;
        // A scene is written together with its tree, so it is given an empty group as root before
        // writing.
        if (auto scene = Core::dynamicCast<SG::Scene>(object))
            scene->setRoot(Core::Ref<SG::Node>(new SG::Group)); // a scene is written with its tree
        const std::string bytes = bytesOf(object);
        // A record opens with its class name ended by a NUL byte, so the text before the first
        // '\0' must be the name used to create it.
        EXPECT_EQ(bytes.substr(0, bytes.find('\0')), c.name);
    }
    // Abstract bases give null, as do names that differ only in letter case or carry a namespace
    // prefix.
    for (const char* name : {"Node", "Camera", "Light", "Controller", "ParticleEmitter", "ParticleOperator", "Collector",
             "spotlight", "SPOTLIGHT", "Spotlight", "scenePPL", "SG::SpotLight", "Twistcontroller"})
        EXPECT_FALSE(registry.create(name)) << name;
}

TEST_F(SceneTest, ResourceErrors)
{
    // The empty resource ends in its scene count, which the "more scenes than bytes" case below
    // overwrites.
    const std::string empty = sceneResource({});
    const std::string oneScene = sceneResource({scene("s", rootWithCameras(), {{"a", 0}})});
    const std::string groupAsScene = sceneResource({node("Group", {.name = "not a scene"})});
    // A Scene record whose root slot holds a controller record instead of a node.
    const std::string controllerAsRoot = sceneResource(
        {ByteWriter().str("Scene").str("s").raw(controller("TransformController", {}, "t")).data()});
    // The header is checked in order: magic, then version, then flags. A bad magic is reported
    // even when the version and flags are also bad, and a bad version is reported before bad
    // flags. Only version 16 gets as far as the flags check.
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"magic", sceneResource({}, "scenes.sg", "SCEM"), "unable to read scene resource"},
        {"magic before version and flags", sceneResource({}, "scenes.sg", "scen", 17, 1), "unable to read scene resource"},
        {"version", sceneResource({}, "scenes.sg", "SCEN", 15), "unsupported scene resource version"},
        {"version before flags", sceneResource({}, "scenes.sg", "SCEN", 17, 1), "unsupported scene resource version"},
        {"flags", sceneResource({}, "scenes.sg", "SCEN", 16, 1), "unsupported scene resource flags"},
        {"cut in the header", oneScene.substr(0, 35), "unexpected end of stream"},
        {"cut in the entries", oneScene.substr(0, oneScene.size() - 2), "unexpected end of stream"},
        {"cut in the tree", oneScene.substr(0, oneScene.size() - 40), "unexpected end of stream"},
        {"more scenes than bytes", empty.substr(0, empty.size() - 4) + ByteWriter().u32(1000000).data(),
            "unable to read class SG::Scene but found class Core::Streamable *"},
        {"a node where a scene belongs", groupAsScene, "unable to read class SG::Scene but found class Core::Streamable *"},
        {"a controller where the root belongs", controllerAsRoot,
            "unable to read class SG::Node but found class Core::Streamable *"},
    };
    // readError returns the message of the failure raised while reading, which must match the
    // expected text exactly.
    for (const auto& c : cases)
        EXPECT_EQ(readError<SG::SceneResource>(c.bytes), c.error) << c.what;
}

} // namespace
