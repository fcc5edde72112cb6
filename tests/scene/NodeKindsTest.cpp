// Groups, switches, arrays, clones, billboards and models.
#include "SceneFixture.h"
#include "SceneRecords.h"
#include "TestMeshes.h"
#include "scene/Array.h"
#include "scene/Billboard.h"
#include "scene/Clone.h"
#include "scene/Model.h"
#include "scene/Scene.h"
#include "scene/Switch.h"
#include "scene/TransformController.h"

#include <cmath>

using namespace SceneRecords;
using SceneTest::sceneLog;

namespace {

// The fixture provides sceneLog, which records the calls nodes make.
class NodeKindsTest : public SceneTest::SceneFixture {};

// A clone that logs each time it is asked to draw.
class RecordingClone : public SG::Clone {
public:
    void render(Rend::Renderer* renderer) override
    {
        // Logging before delegating shows when each draw begins, so re-entry through a cycle is
        // visible.
        sceneLog().push_back("render " + getName());
        SG::Clone::render(renderer);
    }
};

// A clone record is a node header with the name, followed by the target's name as its tail.
std::string clone(const std::string& className, const std::string& name, const std::string& target)
{
    return node(className, {.name = name}, ByteWriter().str(target).data());
}

TEST_F(NodeKindsTest, CloneBindsANodeStoredAfterIt)
{
    const std::string light = node("PointLight", {.name = "lamp"},
        colors({0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}) + ByteWriter().f32(1).f32(0).f32(0).str("").data());
    // The clone comes before the light among root's children, so the binding must happen once the
    // whole scene is read.
    auto read = readObject<SG::Scene>(
        scene("s", node("Group", {.name = "root", .children = {clone("Clone", "copy", "lamp"), light}}), {}));
    auto copy = Core::dynamicCast<SG::Clone>(read->getRoot()->find("copy"));
    ASSERT_TRUE(copy->getTarget());
    EXPECT_EQ(copy->getTarget()->getName(), "lamp");
    // It takes the target's late flag and bounds.
    EXPECT_EQ(copy->isDrawnLate(), 1);
    EXPECT_EQ(copy->getLocalBounds().getRadius(), 10240.0f);
    EXPECT_EQ(copy->isCollectable(), 1);
    // A renamed target is written by its new name.
    copy->getTarget()->setName("lantern");
    // The current target's name is written, not the name read from the record.
    const std::string written = bytesOf(Core::Ref<SG::Node>(copy));
    EXPECT_EQ(written, clone("Clone", "copy", "lantern"));
}

TEST_F(NodeKindsTest, CloneWithoutTargetDrawsNothingAndWritesNoName)
{
    // "nowhere" names no node, so the clone is unbound and keeps a unit bounds radius.
    // render(nullptr) must not reach the renderer. The written record carries an empty target
    // name.
    auto read = readObject<SG::Scene>(scene("s",
        node("Group", {.name = "root", .children = {clone("Clone", "copy", "nowhere"), ByteWriter().str("PlainNode").str("plain").u32(0).data()}}), {}));
    auto copy = Core::dynamicCast<SG::Clone>(read->getRoot()->find("copy"));
    EXPECT_FALSE(copy->getTarget());
    EXPECT_EQ(copy->getLocalBounds().getRadius(), 1.0f);
    copy->render(nullptr);
    EXPECT_EQ(bytesOf(Core::Ref<SG::Node>(copy)), clone("Clone", "copy", ""));

    // A name that finds a tree node of another kind binds nothing either.
    Core::Ref<SG::Clone> other(new SG::Clone);
    other->setTargetName("plain");
    // A PlainNode named "plain" is found by name but is not a kind the clone accepts.
    Core::Ref<Core::Node> root(new SceneTest::PlainNode);
    root->setName("plain");
    other->resolve(root);
    EXPECT_FALSE(other->getTarget());
    // Resolving against no root leaves the clone unbound.
    other->resolve(nullptr);
    EXPECT_FALSE(other->getTarget());
}

// A clone of itself binds nothing; a cycle of two draws each target once:
// the clone asked again while drawing draws nothing more.
TEST_F(NodeKindsTest, CloneCyclesDrawEachCloneOnce)
{
    // Registering the class name lets the scene reader create RecordingClone from its records.
    Core::CreatorRegistry::instance().registerClass<RecordingClone>("RecordingClone");
    auto read = readObject<SG::Scene>(scene("s",
        node("Group", {.name = "root",
            .children = {clone("RecordingClone", "self", "self"), clone("RecordingClone", "a", "b"),
                clone("RecordingClone", "b", "a")}}),
        {}));
    auto self = Core::dynamicCast<SG::Clone>(read->getRoot()->find("self"));
    // A clone naming itself stays unbound, so drawing it logs once and stops.
    EXPECT_FALSE(self->getTarget());
    self->render(nullptr);
    EXPECT_EQ(sceneLog(), (std::vector<std::string>{"render self"}));

    sceneLog().clear();
    auto a = Core::dynamicCast<SG::Clone>(read->getRoot()->find("a"));
    a->render(nullptr);
    // a draws b, and b draws a again. That second a logs but draws nothing more, giving three
    // entries.
    EXPECT_EQ(sceneLog(), (std::vector<std::string>{"render a", "render b", "render a"}));
    // And again on the next frame.
    sceneLog().clear();
    // A fourth entry would mean the guard is still set from the last frame.
    a->render(nullptr);
    EXPECT_EQ(sceneLog().size(), 3u);
}

TEST_F(NodeKindsTest, SwitchDrawsNothingButItsChildrenLive)
{
    auto read = readObject<SG::Scene>(scene("s",
        node("Switch", {.name = "root", .children = {node("RecordingNode", {.name = "child"})}}), {}));
    auto root = Core::dynamicCast<SG::Switch>(read->getRoot());
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->getSelected());
    // A switch with no selection is not collectable.
    EXPECT_EQ(root->isCollectable(), 0);
    read->update(2.0f);
    root->render(nullptr);
    // update still reaches the child (resolve, then update at time 2), but render draws nothing,
    // so no render entry appears. The record round-trips.
    EXPECT_EQ(sceneLog(), (std::vector<std::string>{"resolve child", "update child 2.000000"}));
    EXPECT_EQ(bytesOf(Core::Ref<SG::Node>(root)), node("Switch", {.name = "root", .children = {node("RecordingNode", {.name = "child"})}}));
}

TEST_F(NodeKindsTest, BillboardBoundsFollowItsSize)
{
    const struct {
        float width;
        float height;
        float radius;
    } cases[] = {{2, 3, 3}, {3, 3, 3}, {3, 2, 3}, {0, 0, 0}, {-5, -1, -1}};
    for (const auto& c : cases) {
        SG::Billboard billboard;
        billboard.setSize(c.width, c.height);
        EXPECT_EQ(billboard.getLocalBounds().getRadius(), c.radius) << c.width << " x " << c.height;
        EXPECT_EQ(billboard.getSize().x, c.width);
        EXPECT_EQ(billboard.getSize().y, c.height);
    }
    SG::Billboard fresh;
    EXPECT_EQ(fresh.getMode(), 2);
    EXPECT_EQ(fresh.getSize().x, 1.0f);
    EXPECT_EQ(fresh.isCollectable(), 1);

    // The shader must be in the library before the read so that the name "flare" resolves.
    Rend::ShaderLibrary::instance().add(Core::Ref<Rend::Shader>(new Rend::Shader("flare")));
    const std::string bytes = node("Billboard", {.name = "b", .pivot = {1, 2, 3}},
        ByteWriter().u32(1).f32(2).f32(3).str("flare").data());
    auto read = readObject<SG::Billboard>(bytes);
    EXPECT_EQ(read->getMode(), 1);
    EXPECT_EQ(read->getLocalBounds().getRadius(), 3.0f);
    // The bounds sit at the origin, not at the pivot.
    EXPECT_EQ(read->getLocalBounds().getCenter().x, 0.0f);
    ASSERT_TRUE(read->getShader());
    EXPECT_EQ(read->getShader()->getName(), "flare");
    EXPECT_EQ(bytesOf(read), bytes);
}

TEST_F(NodeKindsTest, ArrayBoundsHalfTheLargestExtent)
{
    const struct {
        std::array<int32_t, 3> counts;
        std::array<float, 3> spacing;
        float radius;
    } cases[] = {
        {{3, 1, 1}, {2, 1, 1}, 3.0f},
        {{2, 1, 1}, {2, 1, 1}, 2.0f},
        {{1, 5, 2}, {1, 1, 3}, 3.0f},
        {{0, 0, 0}, {1, 1, 1}, 0.0f},
        {{-4, 1, 1}, {1, 1, 1}, 0.5f},
    };
    for (const auto& c : cases) {
        ByteWriter tail;
        // The tail starts with an empty mesh name, so no mesh is bound, then three spacings and
        // three counts.
        tail.str("");
        for (float s : c.spacing)
            tail.f32(s);
        for (int32_t n : c.counts)
            tail.i32(n);
        const std::string bytes = node("Array", {.name = "grid", .pivot = {1, 2, 3}}, tail.data());
        auto array = readObject<SG::Array>(bytes);
        EXPECT_FALSE(array->getMesh());
        EXPECT_EQ(array->getCounts(), c.counts);
        // The bounds are computed by the update, not by the read. Their centre sits at the pivot,
        // unlike the billboard's.
        array->updateAll(0.0f);
        EXPECT_EQ(array->getLocalBounds().getRadius(), c.radius) << c.counts[0] << " " << c.counts[1];
        EXPECT_EQ(array->getLocalBounds().getCenter().y, 2.0f);
        EXPECT_EQ(bytesOf(array), bytes);
    }
}

TEST_F(NodeKindsTest, ModelTakesItsMeshAndKeepsRestPositionsInClientMemory)
{
    Core::Ref<SG::Model> model(new SG::Model);
    EXPECT_EQ(model->isCollectable(), 1);

    // A mesh drawn from buffers keeps no rest positions. The unit square's bounds give centre 0.5
    // and radius 0.51·√2 = 1.02·(√2/2).
    model->setMesh(SceneTest::square("buffers", SG::Mesh::Normals | SG::Mesh::Buffers));
    EXPECT_TRUE(model->getRestPositions().empty());
    EXPECT_FLOAT_EQ(model->getLocalBounds().getRadius(), 0.51f * std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(model->getLocalBounds().getCenter().x, 0.5f);
    EXPECT_EQ(model->isDrawnLate(), 0);

    // A client-memory mesh has its positions copied as rest positions, and its DrawLate flag makes
    // the model draw late.
    model->setMesh(SceneTest::square("client", SG::Mesh::ClientMemory | SG::Mesh::DrawLate));
    ASSERT_EQ(model->getRestPositions().size(), 4u);
    EXPECT_EQ(model->getRestPositions()[2].x, 1.0f);
    EXPECT_EQ(model->getRestPositions()[2].y, 1.0f);
    EXPECT_EQ(model->isDrawnLate(), 1);

    // Clearing the mesh drops the rest positions and returns the bounds to a unit sphere at the
    // origin.
    model->setMesh(nullptr);
    EXPECT_TRUE(model->getRestPositions().empty());
    EXPECT_EQ(model->getLocalBounds().getRadius(), 1.0f);
    EXPECT_EQ(model->getLocalBounds().getCenter().x, 0.0f);
}

TEST_F(NodeKindsTest, ModelRestoresItsRestShapeOnlyWithControllers)
{
    auto mesh = SceneTest::square("client", SG::Mesh::ClientMemory);
    Core::Ref<SG::Model> model(new SG::Model);
    model->setMesh(mesh);
    mesh->getVertex(1).position = {5, 5, 5};
    // Without controllers, updateAll leaves edited positions alone.
    model->updateAll(0.0f);
    EXPECT_EQ(mesh->getVertex(1).position.x, 5.0f) << "no controller: untouched";

    model->addController(Core::Ref<SG::Controller>(new SG::TransformController));
    // With a controller, each update first restores positions from the rest copy. Vertex 1 returns
    // to x = 1.
    model->updateAll(0.0f);
    EXPECT_EQ(mesh->getVertex(1).position.x, 1.0f);
    EXPECT_EQ(mesh->getVertex(1).normal.x, 9.0f) << "normals are left alone";

    // A mesh that grew (a controller added vertices) keeps the new ones; a
    // shrunk one is restored as far as it reaches.
    mesh->addVertex({{7, 7, 7}, {0, 0, 1}, {0, 0}});
    mesh->getVertex(0).position = {3, 3, 3};
    model->updateAll(0.0f);
    EXPECT_EQ(mesh->getVertex(0).position.x, 0.0f);
    EXPECT_EQ(mesh->getVertex(4).position.x, 7.0f);
    mesh->getVertices().resize(2);
    mesh->getVertices().shrink_to_fit();
    // After shrinking to two vertices, the restore writes only those two and does not grow the
    // mesh back.
    model->updateAll(0.0f);
    EXPECT_EQ(mesh->getVertexCount(), 2u);

    // A mesh drawn from buffers is never restored.
    auto buffered = SceneTest::square("buffers", SG::Mesh::Normals | SG::Mesh::Buffers);
    // The buffers mesh has no rest positions, so nothing is restored even with the controller
    // attached.
    model->setMesh(buffered);
    buffered->getVertex(1).position = {5, 5, 5};
    model->updateAll(0.0f);
    EXPECT_EQ(buffered->getVertex(1).position.x, 5.0f);
}

} // namespace
