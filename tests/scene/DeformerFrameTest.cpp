// The deformers' common frame, with a deformer of the test's own.
#include "SceneFixture.h"
#include "TestMeshes.h"
#include "core/FloatVariable.h"
#include "scene/DeformerFrame.h"
#include "scene/Group.h"
#include "scene/Model.h"

using SceneTest::modelOf;
using SceneTest::square;

namespace {

// p -> p * "Scale" + (1, 0, 0): with the default scale it moves every vertex
// by one unit along x; a scale of 0 is its early exit.
class ShiftDeformer : public SG::Controller {
public:
    // The scale goes into a float parameter keyed "Scale" rather than a member, so apply reads it
    // through the controller's variable table each frame. The default of 1 gives the plain unit
    // shift.
    explicit ShiftDeformer(float scale = 1.0f)
    {
        setName("Shift");
        addParameter<Core::FloatVariable>("Scale", "scale", scale);
    }
    // deformMesh takes a guard and a per-point map. The guard runs before any point is mapped and
    // sets s, which the map captures by reference. For scale 2, a vertex at x = 1 goes to 3.
    // deformed keeps deformMesh's result, which the tests read as whether the mesh was reshaped.
    void apply(float time) override
    {
        float s = 0.0f;
        deformed = SG::deformMesh(
            *this,
            [&] {
                s = floatAt("Scale", time, 1.0f);
                return s != 0.0f;
            },
            [&](const Math::Vector3& p) { return Math::Vector3{p.x * s + 1.0f, p.y * s, p.z * s}; });
    }
    bool deformed = false;
};

// The square's rest x values are 0, 1, 1, 0 and its normals start at x = 9. A deformation would
// change the positions, and a normal rebuild would overwrite the 9.
void expectUntouched(const SG::Mesh& mesh, const std::string& what)
{
    const float xs[] = {0, 1, 1, 0};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.getVertices()[i].position.x, xs[i]) << what;
        EXPECT_EQ(mesh.getVertices()[i].normal.x, 9.0f) << what << ": no rebuild";
    }
}

class DeformerFrameTest : public SceneTest::SceneFixture {};

// The first three cases keep their deformer and check its flag. The last two check the mesh
// instead, since those deformers are not kept.
TEST_F(DeformerFrameTest, GuardsLeaveTheMeshAlone)
{
    auto mesh = square("m", SG::Mesh::ClientMemory);

    Core::Ref<ShiftDeformer> loose(new ShiftDeformer);
    loose->apply(0.0f);
    EXPECT_FALSE(loose->deformed) << "no owner";

    Core::Ref<SG::Group> group(new SG::Group);
    Core::Ref<ShiftDeformer> onGroup(new ShiftDeformer);
    group->addController(onGroup);
    group->updateAll(0.0f);
    EXPECT_FALSE(onGroup->deformed) << "owner not a model";

    auto empty = modelOf(nullptr);
    Core::Ref<ShiftDeformer> onEmpty(new ShiftDeformer);
    empty->addController(onEmpty);
    empty->updateAll(0.0f);
    EXPECT_FALSE(onEmpty->deformed) << "no mesh";

    // The Buffers flag stops the deformation even though ClientMemory is also set.
    auto buffered = square("b", SG::Mesh::Buffers | SG::Mesh::ClientMemory);
    auto inBuffers = modelOf(buffered);
    inBuffers->addController(Core::Ref<SG::Controller>(new ShiftDeformer));
    inBuffers->updateAll(0.0f);
    expectUntouched(*buffered, "flag 8");

    auto stopped = modelOf(mesh);
    stopped->addController(Core::Ref<SG::Controller>(new ShiftDeformer(0.0f)));
    stopped->updateAll(0.0f);
    expectUntouched(*mesh, "early exit");
}

// Every x moves by +1 from the rest shape. The normals are rebuilt to +z and the face plane's c
// becomes 1. The texture coordinates still equal the rest x.
TEST_F(DeformerFrameTest, MovesEveryVertexThenRebuildsOnce)
{
    auto mesh = square("m", SG::Mesh::ClientMemory);
    auto model = modelOf(mesh);
    Core::Ref<ShiftDeformer> shift(new ShiftDeformer);
    model->addController(shift);
    model->updateAll(0.0f);
    EXPECT_TRUE(shift->deformed);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh->getVertex(i).position.x, model->getRestPositions()[i].x + 1.0f);
        EXPECT_EQ(mesh->getVertex(i).normal.z, 1.0f);
        EXPECT_EQ(mesh->getVertex(i).texCoord.x, model->getRestPositions()[i].x) << "texture coordinates stay";
    }
    EXPECT_EQ(mesh->getFaces()[0].plane.c, 1.0f);
    // The bounds are left as they were.
    EXPECT_FLOAT_EQ(mesh->getBounds().getCenter().x, 0.5f);
}

TEST_F(DeformerFrameTest, DeformersComposeInListOrderFromTheRestShape)
{
    auto mesh = square("m", SG::Mesh::ClientMemory);
    auto model = modelOf(mesh);
    // Controllers run in the order they were added. Vertex 1 at x = 1 goes to 2·1+1 = 3, then to
    // 3+1 = 4. Vertex 2's y = 1 goes to 2, then stays 2.
    model->addController(Core::Ref<SG::Controller>(new ShiftDeformer(2.0f)));
    model->addController(Core::Ref<SG::Controller>(new ShiftDeformer(1.0f)));
    // x -> 2x + 1 -> 2x + 2 (the other order would give 2x + 3), the same
    // in every frame.
    for (float t : {1.0f, 2.0f, 1.0f}) {
        model->updateAll(t);
        EXPECT_EQ(mesh->getVertex(1).position.x, 4.0f) << t;
        EXPECT_EQ(mesh->getVertex(2).position.y, 2.0f) << t;
    }
}

// With Normals but no ClientMemory there is no rest copy, so each frame shifts the last frame's
// result. Vertex 1's x then goes 1 → 2 → 3 → 4.
TEST_F(DeformerFrameTest, WithoutClientMemoryTheDeformationAccumulates)
{
    auto mesh = square("m", SG::Mesh::Normals);
    auto model = modelOf(mesh);
    model->addController(Core::Ref<SG::Controller>(new ShiftDeformer));
    for (float expected : {2.0f, 3.0f, 4.0f}) {
        model->updateAll(1.0f);
        EXPECT_EQ(mesh->getVertex(1).position.x, expected);
    }
}

} // namespace
