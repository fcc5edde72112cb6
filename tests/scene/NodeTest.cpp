// The node base: its walks, world bounds, controllers and the record.
#include "SceneFixture.h"
#include "SceneRecords.h"
#include "core/FloatVariable.h"
#include "scene/Camera.h"
#include "scene/FieldOfViewController.h"
#include "scene/Group.h"
#include "scene/TransformController.h"
#include "support/Floats.h"

#include <cmath>
#include <limits>

using namespace SceneRecords;
using SceneTest::sceneLog;

namespace {

using TestSupport::kNaN;
using TestSupport::kInf;

// Each component is compared with an absolute slack of 1e-5, and the optional label goes on every
// failure message.
void expectVector(const Math::Vector3& v, float x, float y, float z, const std::string& what = "")
{
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

// Builds a node of type T directly, with no record, and sets the name that logs and find use.
template <class T>
Core::Ref<T> make(const std::string& name)
{
    Core::Ref<T> node(new T);
    node->setName(name);
    return node;
}

// Tests compare the fixture's sceneLog against the lines that recording nodes and controllers
// write, clearing it between walks.
class NodeTest : public SceneTest::SceneFixture {};

// A node with no pose and no controllers: after a walk both matrices equal the identity exactly,
// not just within a tolerance, and bounds, depth and flags read their defaults.
TEST_F(NodeTest, FreshNodeUpdatesToIdentity)
{
    auto node = make<SG::Group>("g");
    node->updateAll(3.0f);
    const Math::Matrix4 identity = Math::Matrix4::identity();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(node->getLocalMatrix().m[i], identity.m[i]);
        EXPECT_EQ(node->getWorldMatrix().m[i], identity.m[i]);
    }
    expectVector(node->getWorldPosition(), 0, 0, 0);
    expectVector(node->getWorldBounds().getCenter(), 0, 0, 0);
    EXPECT_EQ(node->getWorldBounds().getRadius(), 1.0f);
    EXPECT_EQ(node->getSortDepth(), 1e8f);
    EXPECT_EQ(node->isLit(), 1);
    EXPECT_EQ(node->isCollectable(), 0);
    EXPECT_EQ(node->isDrawnLate(), 0);
}

// Root "r" holds "a" (with controllers "c1", "c2"), a plain tree node
// holding "hidden", and "b".
TEST_F(NodeTest, WalksVisitSceneNodesInPreOrderAndSkipOthers)
{
    // This recording node sits under a non-scene node, so its absence from the logs shows where
    // the walks stop.
    const std::string hidden = node("RecordingNode", {.name = "hidden"});
    // Written by hand in the record layout: class name, node name, a child count of 1, then the
    // child's bytes as they stand.
    const std::string plain = ByteWriter().str("PlainNode").str("plain").u32(1).raw(hidden).data();
    const std::string a = node("RecordingNode",
        {.name = "a", .controllers = {controller("RecordingController", {}, "c1"),
                          controller("RecordingController", {}, "c2")}});
    const std::string b = node("RecordingNode", {.name = "b"});
    auto root = readObject<SG::Node>(node("RecordingNode", {.name = "r", .children = {a, plain, b}}));

    // Pre-order with controllers interleaved: a node logs its update, its controllers apply in
    // list order, then the walk moves on; the plain node and everything under it are skipped.
    root->updateAll(1.5f);
    EXPECT_EQ(sceneLog(), (std::vector<std::string>{"update r 1.500000", "update a 1.500000", "apply c1 1.500000",
                              "apply c2 1.500000", "update b 1.500000"}));
    sceneLog().clear();
    // The resolve walk takes the same path but runs no controllers, so only the three scene nodes
    // log.
    root->resolveAll(root);
    EXPECT_EQ(sceneLog(), (std::vector<std::string>{"resolve r", "resolve a", "resolve b"}));
}

// The world radius is the local radius times the largest absolute scale down the chain; in the
// second case max(1, 3, 2) = 3 for the child times 2 for the parent gives 6, and a scale of -3
// counts as 3.
TEST_F(NodeTest, WorldBoundsScaleByTheLargestMagnitude)
{
    const struct {
        const char* what;
        Math::Vector3 parentScale;
        Math::Vector3 scale;
        float radius;
    } cases[] = {
        {"non-uniform scale takes its largest axis", {1, 1, 1}, {1, 3, 2}, 3.0f},
        {"the parent's scale multiplies in", {2, 2, 2}, {1, 3, 2}, 6.0f},
        {"mirrored on every axis stays positive", {1, 1, 1}, {-1, -1, -1}, 1.0f},
        {"a mirrored axis counts by its size", {1, 1, 1}, {-3, 1, 1}, 3.0f},
        {"a mirrored parent", {-2, 1, 1}, {1, 1, 1}, 2.0f},
    };
    for (const auto& c : cases) {
        auto parent = make<SG::Group>("parent");
        auto child = make<SG::Group>("child");
        parent->addChild(child);
        parent->setScale(c.parentScale);
        child->setScale(c.scale);
        child->setRotation({0.4f, 1.1f, -0.3f}); // rotation leaves the radius alone
        // Updating the parent is enough: the walk carries its world matrix down before the child's
        // bounds are computed.
        parent->updateAll(0.0f);
        EXPECT_FLOAT_EQ(child->getWorldBounds().getRadius(), c.radius) << c.what;
    }
}

// The local centre (1, 0, 0) is scaled by 2 and moved by 5, giving 1 * 2 + 5 = 7 on x; the radius
// 0.5 scales to 1.
TEST_F(NodeTest, WorldBoundsCentreFollowsTheWorldMatrix)
{
    auto node = make<SG::Group>("n");
    node->setLocalBounds(Vis::BoundingSphere({1, 0, 0}, 0.5f));
    node->setPosition({5, 0, 0});
    node->setScale({2, 2, 2});
    node->updateAll(0.0f);
    expectVector(node->getWorldBounds().getCenter(), 7, 0, 0);
    EXPECT_FLOAT_EQ(node->getWorldBounds().getRadius(), 1.0f);
}

// NaN and infinite pose values and a NaN time must not stop the walk; the only check is that NaN
// reaches the child instead of being replaced.
TEST_F(NodeTest, NonFiniteValuesFlowThroughTheWalk)
{
    auto parent = make<SG::Group>("parent");
    auto child = make<SG::Group>("child");
    parent->addChild(child);
    parent->setPosition({kNaN, 0, kInf});
    parent->setRotation({kInf, kNaN, 0});
    parent->setScale({kNaN, -kInf, 0});
    parent->updateAll(kNaN);
    EXPECT_TRUE(std::isnan(child->getWorldPosition().x));
}

TEST_F(NodeTest, ControllersRunInReadOrderAndOnceEach)
{
    auto node = readObject<SG::Node>(SceneRecords::node("RecordingNode",
        {.name = "n", .controllers = {controller("RecordingController", {}, "c1"),
                          controller("RecordingController", {}, "c2"),
                          controller("RecordingController", {}, "c3")}}));
    ASSERT_EQ(node->getControllers().size(), 3u);
    // A duplicate of a controller already in the list is ignored rather than run twice.
    node->addController(node->getControllers()[1]);
    // A null controller is ignored as well.
    node->addController(nullptr);
    ASSERT_EQ(node->getControllers().size(), 3u);
    for (const auto& c : node->getControllers())
        EXPECT_EQ(c->getNode(), node.get());
    // One walk applies each controller exactly once, in record order.
    node->updateAll(2.0f);
    EXPECT_EQ(sceneLog(),
        (std::vector<std::string>{"update n 2.000000", "apply c1 2.000000", "apply c2 2.000000", "apply c3 2.000000"}));
}

TEST_F(NodeTest, TransformPoseReachesTheMatricesInTheSameFrame)
{
    // The recorder after the transform controller sees the pose already set.
    auto node = readObject<SG::Node>(SceneRecords::node("Group",
        {.name = "n",
            .controllers = {transformController({1, 2, 3}, {1, 0, 0}, {0, 0, 0}, {2, 2, 2}),
                controller("RecordingController", {}, "after")}}));
    // Position (1, 2, 3), pivot (1, 0, 0), scale 2: the origin lands at 1 + 1 + 2 * (0 - 1) = 0 on
    // x, 2 on y and 3 on z.
    node->updateAll(0.0f);
    expectVector(node->getPosition(), 1, 2, 3);
    expectVector(node->getPivotPoint(), 1, 0, 0);
    expectVector(node->getScale(), 2, 2, 2);
    // position + pivot + scale * (origin - pivot)
    expectVector(node->getWorldPosition(), 0, 2, 3);
    // The recorder kept the position it saw when applied, so the earlier transform controller had
    // already written the node's fields in this walk.
    auto recorder = Core::dynamicCast<SceneTest::RecordingController>(node->getControllers()[1]);
    expectVector(recorder->seenPosition, 1, 2, 3);
}

// With two transform controllers, the getters read the later one at any time while the stored
// fields keep the record's values until a walk applies both in turn.
TEST_F(NodeTest, TheLastTransformControllerServesTheGetters)
{
    auto node = readObject<SG::Node>(SceneRecords::node("Group",
        {.name = "n",
            .position = {7, 7, 7},
            .controllers = {transformController({1, 1, 1}, {3, 3, 3}, {0.5f, 0, 0}, {1, 1, 1}, "first"),
                transformController({2, 2, 2}, {4, 4, 4}, {0.25f, 0, 0}, {1, 1, 1}, "second")}}));
    ASSERT_EQ(node->getControllers().size(), 2u);
    EXPECT_EQ(node->getTransformController()->getName(), "second");
    Math::Vector3 v;
    node->getPositionAt(v, 5.0f);
    expectVector(v, 2, 2, 2);
    node->getPivotPointAt(v, 5.0f);
    expectVector(v, 4, 4, 4);
    node->getRotationAt(v, 5.0f);
    expectVector(v, 0.25f, 0, 0);
    // The stored field is untouched until the walk applies both, in order.
    expectVector(node->getPosition(), 7, 7, 7);
    // The second controller applies after the first, so its position wins.
    node->updateAll(0.0f);
    expectVector(node->getPosition(), 2, 2, 2);
}

// Without a transform controller, the time-based getters return the node's own fields for any
// time, including negative, large and NaN.
TEST_F(NodeTest, GettersWithoutTransformControllerReturnTheFields)
{
    auto node = make<SG::Group>("n");
    node->setPosition({1, 2, 3});
    node->setPivotPoint({4, 5, 6});
    node->setRotation({0.1f, 0.2f, 0.3f});
    for (float t : {-10.0f, 0.0f, 99.0f, kNaN}) {
        Math::Vector3 v;
        node->getPositionAt(v, t);
        expectVector(v, 1, 2, 3);
        node->getPivotPointAt(v, t);
        expectVector(v, 4, 5, 6);
        node->getRotationAt(v, t);
        expectVector(v, 0.1f, 0.2f, 0.3f);
    }
}

// A key streamed as a variable of another kind reads as its constructor's
// default, never as the value of the key read before it.
TEST_F(NodeTest, KeysOfAnotherKindReadAsTheirDefaults)
{
    // Position and Scale are float variables where vectors are expected, so position reads (0, 0,
    // 0) and scale (1, 1, 1), while the vector pivot keeps (1, 1, 1).
    auto node = readObject<SG::Node>(SceneRecords::node("Group",
        {.name = "n",
            .controllers = {controller("TransformController",
                {vector3Variable("PivotPoint", "pivot point", {1, 1, 1}), floatVariable("Position", "position", 8),
                    vector3Variable("Rotation", "rotation", {0.5f, 0.5f, 0.5f}), floatVariable("Scale", "scale", 3)},
                "Transform")}}));
    // Set first so the zeros afterwards show the controller wrote its default over the field.
    node->setPosition({9, 9, 9});
    node->updateAll(0.0f);
    expectVector(node->getPosition(), 0, 0, 0);
    expectVector(node->getPivotPoint(), 1, 1, 1);
    expectVector(node->getScale(), 1, 1, 1);
    // Filled with 5s so the zeros show the getter wrote the vector.
    Math::Vector3 v{5, 5, 5};
    node->getPositionAt(v, 0.0f);
    expectVector(v, 0, 0, 0);

    // A vector field-of-view key where a float is expected leaves the camera at 45, taking nothing
    // from the 90s in the key or from its own record.
    auto camera = readObject<SG::PerspectiveCamera>(SceneRecords::node("PerspectiveCamera",
        {.name = "cam",
            .controllers = {controller("FieldOfViewController",
                {vector3Variable("Field Of View", "field of view", {90, 90, 90})}, "FOV")}},
        ByteWriter().f32(1).f32(256).f32(60).data()));
    camera->updateAll(0.0f);
    EXPECT_EQ(camera->getFieldOfView(), 45.0f);
}

// The controller's value and the camera's setter each clamp, so the result lies in 1 to 179: -5, 0
// and 0.5 end at 1, and 179.5 and 200 at 179.
TEST_F(NodeTest, FieldOfViewIsClampedTwice)
{
    const struct {
        float controller;
        float camera;
    } cases[] = {{-5, 1}, {0, 1}, {0.5f, 1}, {45, 45}, {179.5f, 179}, {200, 179}};
    for (const auto& c : cases) {
        auto camera = make<SG::PerspectiveCamera>("cam");
        auto fov = readObject<SG::FieldOfViewController>(fieldOfViewController(c.controller));
        camera->addController(fov);
        camera->updateAll(0.0f);
        EXPECT_EQ(camera->getFieldOfView(), c.camera) << c.controller;
    }
    auto camera = make<SG::PerspectiveCamera>("cam");
    // NaN fails every range comparison, so it passes both clamps and the camera holds NaN.
    camera->addController(readObject<SG::FieldOfViewController>(fieldOfViewController(kNaN)));
    camera->updateAll(0.0f);
    EXPECT_TRUE(std::isnan(camera->getFieldOfView()));

    const struct {
        float value;
        float stored;
    } direct[] = {{0.5f, 1}, {1, 1}, {90, 90}, {179, 179}, {200, 179}, {-kInf, 1}, {kInf, 179}};
    for (const auto& c : direct) {
        auto cam = make<SG::PerspectiveCamera>("cam");
        cam->setFieldOfView(c.value);
        EXPECT_EQ(cam->getFieldOfView(), c.stored) << c.value;
    }
    camera->setFieldOfView(kNaN);
    EXPECT_TRUE(std::isnan(camera->getFieldOfView()));
}

// A controller with no node, or on a node it does not drive, must apply without touching anything.
TEST_F(NodeTest, ControllersWithoutTheirKindOfNodeDoNothing)
{
    // Never attached.
    Core::Ref<SG::TransformController> loose(new SG::TransformController);
    loose->apply(1.0f);
    Core::Ref<SG::FieldOfViewController> looseFov(new SG::FieldOfViewController);
    looseFov->apply(1.0f);
    EXPECT_EQ(loose->getNode(), nullptr);

    // A field-of-view controller on an orthographic camera or a group.
    auto ortho = make<SG::OrthographicCamera>("ortho");
    ortho->addController(readObject<SG::FieldOfViewController>(fieldOfViewController(10)));
    ortho->updateAll(0.0f);
    // The orthographic camera keeps its 256 extents, so the field-of-view controller found nothing
    // to set.
    EXPECT_EQ(ortho->getWidth(), 256.0f);
    EXPECT_EQ(ortho->getHeight(), 256.0f);
    EXPECT_EQ(ortho->getDepth(), 256.0f);
    auto group = make<SG::Group>("g");
    group->addController(readObject<SG::FieldOfViewController>(fieldOfViewController(10)));
    group->updateAll(0.0f);
    expectVector(group->getScale(), 1, 1, 1);
}

// The controller's link does not keep its node alive: when the node goes at the end of the block,
// the controller reads a null node.
TEST_F(NodeTest, ControllerLosesItsNodeWhenTheNodeGoes)
{
    Core::Ref<SG::TransformController> controller(new SG::TransformController);
    {
        auto node = make<SG::Group>("n");
        node->addController(controller);
        EXPECT_EQ(controller->getNode(), node.get());
    }
    EXPECT_EQ(controller->getNode(), nullptr);
    // Applying once the node is gone must do nothing.
    controller->apply(0.0f);
}

TEST_F(NodeTest, RecordRoundTripsByteForByte)
{
    const std::string child = SceneRecords::node("Group", {.name = "child", .lit = 0, .position = {1, 2, 3}});
    const std::string bytes = SceneRecords::node("Group",
        {.name = "parent",
            .children = {child},
            .lit = 1,
            .pivot = {0.5f, -0.5f, 2},
            .position = {10, 0, 0},
            .scale = {1, 3, 2},
            .rotation = {0.1f, 0.2f, 0.3f},
            .controllers = {transformController({1, 2, 3}), fieldOfViewController(30, "lens")}});
    auto node = readObject<SG::Node>(bytes);
    EXPECT_EQ(node->getName(), "parent");
    expectVector(node->getPivotPoint(), 0.5f, -0.5f, 2);
    expectVector(node->getPosition(), 10, 0, 0);
    expectVector(node->getScale(), 1, 3, 2);
    expectVector(node->getRotation(), 0.1f, 0.2f, 0.3f);
    ASSERT_EQ(node->getChildren().size(), 1u);
    auto first = Core::dynamicCast<SG::Node>(node->getChildren()[0]);
    // The child's lit 0 comes from its own record, not from the parent's 1.
    EXPECT_EQ(first->isLit(), 0);
    EXPECT_EQ(first->getParent(), node.get());
    ASSERT_EQ(node->getControllers().size(), 2u);
    EXPECT_EQ(node->getControllers()[1]->getName(), "lens");
    // Writing the node back reproduces the input bytes exactly.
    EXPECT_EQ(bytesOf(node), bytes);
}

TEST_F(NodeTest, RecordErrors)
{
    const std::string good = SceneRecords::node("Group", {.name = "n", .controllers = {transformController({1, 2, 3})}});
    const std::string nodeAsController = SceneRecords::node("Group", {.name = "n", .controllers = {
        SceneRecords::node("Group", {.name = "not a controller"})}});
    // Class, name, no children, lit 1, 48 zero bytes for the twelve pose floats, then a controller
    // count of 0xFFFFFFFF with no bytes behind it.
    const std::string manyControllers = ByteWriter()
        .str("Group").str("n").u32(0).u8(1).raw(std::string(48, '\0')).u32(0xFFFFFFFFu).data();
    // A huge child count follows the name directly, so the first child read finds no object.
    const std::string manyChildren = ByteWriter().str("Group").str("n").u32(0x7FFFFFFFu).data();
    const struct {
        const char* what;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"cut in the controllers", good.substr(0, good.size() - 5), "unexpected end of stream"},
        {"cut in the pose", good.substr(0, 20), "unexpected end of stream"},
        {"a node where a controller belongs", nodeAsController,
            "unable to read class SG::Controller but found class Core::Streamable *"},
        {"more controllers than bytes", manyControllers,
            "unable to read class SG::Controller but found class Core::Streamable *"},
        {"more children than bytes", manyChildren,
            "unable to read class Core::Node but found class Core::Streamable *"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readError<SG::Node>(c.bytes), c.error) << c.what;
}

// The object stream's nesting limit bounds the tree, and so the walks.
TEST_F(NodeTest, TreeDepthIsBoundedByTheStream)
{
    // depth - 1 group headers that each announce one child, the leaf, then as many tails: lit
    // byte, pivot (0, 0, 0), position (0, 0, 1), scale (1, 1, 1), rotation (0, 0, 0), no
    // controllers.
    const auto chain = [](int depth) {
        ByteWriter open;
        open.str("Group").str("").u32(1);
        ByteWriter close;
        close.u8(1).f32(0).f32(0).f32(0).f32(0).f32(0).f32(1).f32(1).f32(1).f32(1).f32(0).f32(0).f32(0).u32(0);
        std::string bytes;
        for (int i = 1; i < depth; ++i)
            bytes += open.data();
        bytes += SceneRecords::node("Group", {.name = "leaf", .position = {0, 0, 1}});
        for (int i = 1; i < depth; ++i)
            bytes += close.data();
        return bytes;
    };
    // One level more fails while 1000 read, so the stream allows exactly 1000 nested node records.
    EXPECT_EQ(readError<SG::Node>(chain(1001)), "object nesting too deep");
    auto root = readObject<SG::Node>(chain(1000));
    root->resolveAll(root);
    root->updateAll(0.0f);
    // find searches the whole tree by name; the leaf's z of 1000 is 999 wrapper positions of 1
    // plus its own.
    auto leaf = Core::dynamicCast<SG::Node>(root->find("leaf"));
    ASSERT_TRUE(leaf);
    // Every level sits one unit up from its parent.
    expectVector(leaf->getWorldPosition(), 0, 0, 1000);
}

} // namespace
