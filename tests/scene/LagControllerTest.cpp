// The vector-slime and lazy-points controllers behind a transform controller
// animated by envelopes, checked in world space.
#include "SceneFixture.h"
#include "SceneRecords.h"
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "math/Matrix4.h"
#include "math/VectorEnvelope.h"
#include "scene/LagControllers.h"
#include "scene/Model.h"
#include "scene/TransformController.h"

#include <cmath>
#include <limits>

namespace {

// Vertices at the origin, at distance 2 on x and at distance 3 on y, one face.
Core::Ref<SG::Mesh> spokes()
{
    std::vector<SG::Vertex> vertices = {{{0, 0, 0}, {}, {}}, {{2, 0, 0}, {}, {}}, {{0, 3, 0}, {}, {}}};
    std::vector<SG::Face> faces(1);
    faces[0].indices[1] = 1;
    faces[0].indices[2] = 2;
    Core::Ref<SG::Mesh> mesh(new SG::Mesh(vertices, faces));
    mesh->setFlags(SG::Mesh::ClientMemory);
    return mesh;
}

// The key's vector moves linearly from `from` at 0 s to `to` at 10 s.
void sweep(SG::TransformController& transform, const char* key, const Math::Vector3& from, const Math::Vector3& to)
{
    Core::Ref<Math::Vector3Envelope> envelope(new Math::Vector3Envelope);
    const float a[] = {from.x, from.y, from.z}, b[] = {to.x, to.y, to.z};
    for (size_t c = 0; c < 3; ++c) {
        envelope->getComponent(c)->addKey(Math::Envelope::makeLinearKey(a[c], 0.0f));
        envelope->getComponent(c)->addKey(Math::Envelope::makeLinearKey(b[c], 10.0f));
    }
    Core::dynamicCast<Core::Vector3Variable>(transform.find(key))->setEnvelope(envelope);
}

struct Lagging {
    Core::Ref<SG::Mesh> mesh = spokes();
    Core::Ref<SG::Model> model{new SG::Model};
    Core::Ref<SG::TransformController> transform{new SG::TransformController};
    Core::Ref<SG::LagController> lag;

    explicit Lagging(SG::LagController* controller, float lagRate = 0.25f, int32_t invert = 0) : lag(controller)
    {
        model->setMesh(mesh);
        model->addController(transform);
        model->addController(lag);
        Core::dynamicCast<Core::FloatVariable>(lag->find("LagRate"))->setValue(lagRate);
        Core::dynamicCast<Core::IntegerVariable>(lag->find("Invert"))->setValue(invert);
    }
    // Vertex i in world space after the frame at the time.
    Math::Vector3 world(uint32_t i) const
    {
        return Math::Vector3::transform(mesh->getVertex(i).position, model->getWorldMatrix());
    }
};

SG::LagController* lagKind(bool lazy)
{
    if (lazy)
        return new SG::LazyPointsController;
    return new SG::VectorSlimeController;
}

float heading(const Math::Vector3& p)
{
    // Y turns +x toward +z.
    return std::atan2(p.z, p.x);
}

class LagControllerTest : public SceneTest::SceneFixture {};

// The base controller record alone: "Invert" (flag 1 set), "LagRate", name.
TEST_F(LagControllerTest, RecordsByRegisteredName)
{
    using SceneRecords::ByteWriter;
    const std::string invert =
        ByteWriter().str("IntegerVariable").str("Invert").str("invert").u8(1).u8(0).u8(0).i32(1).u16(0).data();
    for (const auto& [className, name] : {std::pair{"VectorSlimeController", "VectorSlime"},
             std::pair{"LazyPointsController", "LazyPointsController"}}) {
        const std::string record = SceneRecords::controller(
            className, {invert, SceneRecords::floatVariable("LagRate", "lag rate", 0.5f)}, name);
        auto lag = readObject<SG::LagController>(record);
        ASSERT_TRUE(lag) << className;
        EXPECT_EQ(lag->getName(), name);
        EXPECT_EQ(Core::dynamicCast<Core::FloatVariable>(lag->find("LagRate"))->getValue(), 0.5f) << className;
        EXPECT_EQ(bytesOf(lag), record) << className;
    }
}

TEST_F(LagControllerTest, VectorSlimeShowsTheHeadingOfEarlier)
{
    Lagging slime(new SG::VectorSlimeController);
    sweep(*slime.transform, "Rotation", {0, 0, 0}, {2, 0, 0}); // 0.2 radians a second
    for (float t : {3.0f, 4.0f}) {
        slime.model->updateAll(t);
        // Distance 2 at 0.25 s per unit: half a second earlier.
        EXPECT_NEAR(heading(slime.world(1)), 0.2f * (t - 0.5f), 1e-5f) << t;
        EXPECT_NEAR(slime.world(1).length(), 2.0f, 1e-5f);
        EXPECT_NEAR(heading(slime.world(0)), 0.0f, 1e-5f);
        EXPECT_EQ(slime.model->getRotation().x, 0.0f) << "cleared on the node";
    }
    EXPECT_EQ(slime.lag->getName(), "VectorSlime");
}

TEST_F(LagControllerTest, LazyPointsTrailTheMovingNode)
{
    Lagging lazy(new SG::LazyPointsController, 1.0f);
    sweep(*lazy.transform, "Position", {0, 0, 0}, {10, 0, 0}); // 1 unit a second along x
    lazy.model->updateAll(5.0f);
    EXPECT_EQ(lazy.model->getWorldPosition().x, 5.0f);
    // At distance 3 the vertex shows the pose of 3 s ago.
    EXPECT_NEAR(lazy.world(2).x, 2.0f, 1e-5f);
    EXPECT_NEAR(lazy.world(2).y, 3.0f, 1e-5f);
    EXPECT_NEAR(lazy.world(1).x, 5.0f, 1e-5f) << "distance 2: 2 s ago, at x = 3, plus its own 2";
    EXPECT_NEAR(lazy.world(0).x, 5.0f, 1e-5f) << "the origin follows the current pose";
    EXPECT_EQ(lazy.lag->getName(), "LazyPointsController");
}

TEST_F(LagControllerTest, TheOriginFollowsTheCurrentPose)
{
    // Turning and moving about a pivot: the origin vertex lands where the
    // node's own matrix at this time would put it.
    Lagging lazy(new SG::LazyPointsController, 0.5f);
    sweep(*lazy.transform, "Rotation", {0, 0, 0}, {3, 1, 2});
    sweep(*lazy.transform, "Position", {1, 0, 0}, {1, 4, 0});
    sweep(*lazy.transform, "PivotPoint", {1, 1, 1}, {1, 1, 1});
    const float t = 6.0f;
    lazy.model->updateAll(t);
    using Math::Matrix4;
    const Math::Vector3 r{1.8f, 0.6f, 1.2f}, pivot{1, 1, 1}, position{1, 2.4f, 0};
    const Matrix4 pose = Matrix4::translationFrom(position)
                             .multiply(Matrix4::translationFrom(pivot))
                             .multiply(Matrix4::rotationYXZ(r.x, r.y, r.z))
                             .multiply(Matrix4::translationFrom({-1, -1, -1}));
    const Math::Vector3 expected = Matrix4::transformPoint(pose, {0, 0, 0});
    EXPECT_NEAR(lazy.world(0).x, expected.x, 1e-5f);
    EXPECT_NEAR(lazy.world(0).y, expected.y, 1e-5f);
    EXPECT_NEAR(lazy.world(0).z, expected.z, 1e-5f);
    const Math::Vector3& rotation = lazy.model->getRotation();
    EXPECT_TRUE(rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f);
}

TEST_F(LagControllerTest, InvertTurnsTheOtherWay)
{
    const struct {
        int32_t invert;
        float angle;
    } cases[] = {
        {0, 0.5f},
        {1, -0.5f},
        {-1, 0.5f},
        {1 << 24, -0.5f},
        // An integer variable evaluates through a float: 2^31 - 1 becomes
        // 2^31, which saturates to the integer minimum.
        {std::numeric_limits<int32_t>::max(), 0.5f},
        {std::numeric_limits<int32_t>::min(), 0.5f},
    };
    for (const auto& c : cases) {
        for (bool lazy : {false, true}) {
            Lagging lagging(lagKind(lazy), 0.25f, c.invert);
            sweep(*lagging.transform, "Rotation", {0.5f, 0, 0}, {0.5f, 0, 0});
            lagging.model->updateAll(1.0f);
            EXPECT_NEAR(heading(lagging.world(1)), c.angle, 1e-6f) << c.invert << " " << lagging.lag->getName();
        }
    }
}

TEST_F(LagControllerTest, CaptureAtFirstApplyAndWhenTheCountChanges)
{
    Lagging still(new SG::VectorSlimeController, 0.0f);
    sweep(*still.transform, "Rotation", {1, 0, 0}, {1, 0, 0});
    still.model->updateAll(1.0f);
    ASSERT_EQ(still.lag->getCapturedPositions().size(), 3u) << "LagRate 0 still captures";
    EXPECT_EQ(still.lag->getCapturedPositions()[1].x, 2.0f);
    EXPECT_EQ(still.mesh->getVertex(1).position.x, 2.0f) << "nothing moves";
    EXPECT_EQ(still.model->getRotation().x, 1.0f) << "the rotation stays";

    // A vertex added since: captured again from the current positions.
    still.mesh->addVertex({{0, 0, 4}, {}, {}});
    still.model->updateAll(1.0f);
    ASSERT_EQ(still.lag->getCapturedPositions().size(), 4u);
    EXPECT_EQ(still.lag->getCapturedPositions()[3].z, 4.0f);

    // Captured positions are kept over frames: a lagging mesh without the
    // rest restore does not turn further each frame.
    Lagging turning(new SG::VectorSlimeController);
    turning.mesh->setFlags(SG::Mesh::Normals);
    sweep(*turning.transform, "Rotation", {0.5f, 0, 0}, {0.5f, 0, 0});
    for (int frame = 0; frame < 3; ++frame) {
        turning.model->updateAll(1.0f);
        EXPECT_NEAR(heading(turning.world(1)), 0.5f, 1e-6f) << frame;
    }
}

TEST_F(LagControllerTest, NonFiniteLagRatesAndNoTransformControllerDoNotFault)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (float rate : {std::numeric_limits<float>::quiet_NaN(), inf, -inf, -1e30f}) {
        for (bool lazy : {false, true}) {
            Lagging lagging(lagKind(lazy), rate);
            sweep(*lagging.transform, "Rotation", {0, 0, 0}, {2, 1, 3});
            sweep(*lagging.transform, "Position", {0, 0, 0}, {2, 1, 3});
            for (float t : {0.0f, 5.0f, 20.0f})
                lagging.model->updateAll(t);
            EXPECT_EQ(lagging.model->getRotation().x, 0.0f) << rate;
        }
    }
    // Without a transform controller the stored rotation is delayed once,
    // then there is none left.
    Core::Ref<SG::Model> model(new SG::Model);
    auto mesh = spokes();
    model->setMesh(mesh);
    model->setRotation({0.5f, 0, 0});
    model->addController(Core::Ref<SG::Controller>(new SG::VectorSlimeController));
    model->updateAll(1.0f);
    EXPECT_NEAR(mesh->getVertex(1).position.z, 2.0f * std::sin(0.5f), 1e-6f);
    model->updateAll(2.0f);
    EXPECT_EQ(mesh->getVertex(1).position.z, 0.0f);
}

} // namespace
