// The morph controller: its record, the blend by "Amount", and targets that
// do not match the mesh.
#include "SceneFixture.h"
#include "SceneRecords.h"
#include "core/FloatVariable.h"
#include "scene/Model.h"
#include "scene/MorphController.h"

#include <cmath>
#include <limits>

namespace {

using SceneRecords::ByteWriter;

// Target t's vertex i: position (t + i, 2t + i(i - 1)/2, -t), normal
// (1, t, 0), texture coordinate (t, i): every pair of targets differs, and
// every target's first three vertices make a triangle facing +z.
SG::Vertex targetVertex(int t, int i)
{
    const auto ft = static_cast<float>(t), fi = static_cast<float>(i);
    return {{ft + fi, 2 * ft + fi * (fi - 1) / 2, -ft}, {1, ft, 0}, {ft, fi}};
}

std::vector<SG::Vertex> targetVertices(int t, int count)
{
    std::vector<SG::Vertex> vertices;
    for (int i = 0; i < count; ++i)
        vertices.push_back(targetVertex(t, i));
    return vertices;
}

// A triangle mesh kept in client memory; positions (0, 0, 5), (1, 0, 5),
// (0, 1, 5), normals (0, 0, 9), and a face plane (7, 7, 7, 7) that shows a
// rebuild.
Core::Ref<SG::Mesh> triangle()
{
    std::vector<SG::Vertex> vertices = {
        {{0, 0, 5}, {0, 0, 9}, {0, 0}}, {{1, 0, 5}, {0, 0, 9}, {1, 0}}, {{0, 1, 5}, {0, 0, 9}, {0, 1}}};
    std::vector<SG::Face> faces(1);
    faces[0].indices[1] = 1;
    faces[0].indices[2] = 2;
    faces[0].plane = {7, 7, 7, 7};
    Core::Ref<SG::Mesh> mesh(new SG::Mesh(vertices, faces));
    mesh->setFlags(SG::Mesh::ClientMemory);
    return mesh;
}

struct Morphing {
    Core::Ref<SG::Mesh> mesh = triangle();
    Core::Ref<SG::Model> model{new SG::Model};
    Core::Ref<SG::MorphController> morph{new SG::MorphController};

    explicit Morphing(int targets, int vertices = 3)
    {
        for (int t = 0; t < targets; ++t)
            morph->addTarget("t" + std::to_string(t), targetVertices(t, vertices));
        model->setMesh(mesh);
        model->addController(morph);
    }
    void run(float amount)
    {
        Core::dynamicCast<Core::FloatVariable>(morph->find("Amount"))->setValue(amount);
        model->updateAll(0.0f);
    }
};

class MorphControllerTest : public SceneTest::SceneFixture {};

TEST_F(MorphControllerTest, RecordWithTwoVerticesAndThreeTargets)
{
    ByteWriter w;
    w.raw(SceneRecords::controller("MorphController", {SceneRecords::floatVariable("Amount", "morph amount", 1.0f)},
              "Morph"))
        .u32(2)
        .u32(3);
    for (int t = 0; t < 3; ++t) {
        w.str("shape " + std::to_string(t));
        for (int i = 0; i < 2; ++i) {
            const SG::Vertex v = targetVertex(t, i);
            w.f32(v.position.x).f32(v.position.y).f32(v.position.z);
            w.f32(v.normal.x).f32(v.normal.y).f32(v.normal.z).f32(v.texCoord.x).f32(v.texCoord.y);
        }
    }
    auto morph = readObject<SG::MorphController>(w.data());
    ASSERT_TRUE(morph);
    EXPECT_EQ(morph->getName(), "Morph");
    ASSERT_EQ(morph->getTargets().size(), 3u);
    for (int t = 0; t < 3; ++t) {
        const SG::MorphTarget& target = *morph->getTargets()[static_cast<size_t>(t)];
        EXPECT_EQ(target.name, "shape " + std::to_string(t));
        ASSERT_EQ(target.vertices.size(), 2u);
        EXPECT_EQ(target.vertices[1].position.x, static_cast<float>(t + 1));
        EXPECT_EQ(target.vertices[1].normal.y, static_cast<float>(t));
        EXPECT_EQ(target.vertices[1].texCoord.y, 1.0f);
    }
    EXPECT_EQ(bytesOf(morph), w.data());

    // Without targets the record's vertex count is 0.
    const std::string empty =
        ByteWriter()
            .raw(SceneRecords::controller(
                "MorphController", {SceneRecords::floatVariable("Amount", "morph amount", 1.0f)}, "Morph"))
            .u32(0)
            .u32(0)
            .data();
    EXPECT_EQ(bytesOf(Core::Ref<SG::MorphController>(new SG::MorphController)), empty);
}

TEST_F(MorphControllerTest, ShortRecordsEndTheRead)
{
    const std::string head = SceneRecords::controller("MorphController", {}, "Morph");
    const std::string oneVertex = ByteWriter().f32(1).f32(2).f32(3).f32(0).f32(0).f32(1).f32(0).f32(0).data();
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"target cut inside its vertices", ByteWriter().raw(head).u32(2).u32(1).str("a").raw(oneVertex).data()},
        {"target cut inside its name", ByteWriter().raw(head).u32(0).u32(1).raw("ab").data()},
        // Counts far beyond the bytes: the read fails before sizing anything.
        {"huge counts", ByteWriter().raw(head).u32(0xFFFFFFFF).u32(0xFFFFFFFF).str("a").raw(oneVertex).data()},
        {"huge target count, no vertices", ByteWriter().raw(head).u32(0).u32(0xFFFFFFFF).str("a").data()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readError<SG::MorphController>(c.bytes), "unexpected end of stream") << c.what;
}

TEST_F(MorphControllerTest, AmountPicksAPairAndBlends)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The huge amount's floor is exact: 1e30f = 1000000015047466219876688855040,
    // a multiple of 3, so the pair is (0, 1) and the weight the amount itself.
    static_assert(1000000015047466219876688855040.0 == static_cast<double>(1e30f));
    const struct {
        int targets;
        float amount;
        int from, to; // -1: the mesh keeps what it had, planes untouched
        float weight;
    } cases[] = {
        {1, 1.0f, -1, -1, 0},
        {2, 1.0f, 1, 1, 0},
        {2, 0.25f, 0, 1, 0.25f},
        {2, 0.0f, -1, -1, 0},
        {2, -1.0f, -1, -1, 0},
        {3, 1.5f, 1, 2, 0.5f},
        {3, 2.5f, 2, 2, 0.5f},
        {3, 3.5f, 0, 1, 3.5f},
        {3, std::numeric_limits<float>::quiet_NaN(), -1, -1, 0},
        {3, inf, -1, -1, 0},
        {3, -inf, -1, -1, 0},
        {3, 1e30f, 0, 1, 1e30f},
    };
    for (const auto& c : cases) {
        Morphing m(c.targets);
        m.run(c.amount);
        const std::string what = std::to_string(c.targets) + " targets, amount " + std::to_string(c.amount);
        for (int i = 0; i < 3; ++i) {
            const SG::Vertex& v = m.mesh->getVertex(static_cast<uint32_t>(i));
            if (c.from < 0) {
                EXPECT_EQ(v.position.z, 5.0f) << what;
                EXPECT_EQ(v.normal.z, 9.0f) << what;
                continue;
            }
            const SG::Vertex a = targetVertex(c.from, i), b = targetVertex(c.to, i);
            EXPECT_EQ(v.position.x, a.position.x + (b.position.x - a.position.x) * c.weight) << what;
            EXPECT_EQ(v.position.y, a.position.y + (b.position.y - a.position.y) * c.weight) << what;
            EXPECT_EQ(v.position.z, a.position.z + (b.position.z - a.position.z) * c.weight) << what;
            const Math::Vector2 before = triangle()->getVertex(static_cast<uint32_t>(i)).texCoord;
            EXPECT_TRUE(v.texCoord.x == before.x && v.texCoord.y == before.y) << what << ": untouched";
        }
        EXPECT_EQ(m.mesh->getFaces()[0].plane.a == 7.0f, c.from < 0) << what << ": planes rebuilt";
    }
}

TEST_F(MorphControllerTest, NormalsAreTheNormalisedBlend)
{
    Morphing m(2);
    m.run(0.25f);
    for (uint32_t i = 0; i < 3; ++i) {
        // Normals (1, 0, 0) and (1, 1, 0) blend to (1, 0.25, 0).
        const Math::Vector3& n = m.mesh->getVertex(i).normal;
        EXPECT_FLOAT_EQ(n.length(), 1.0f);
        EXPECT_FLOAT_EQ(n.y / n.x, 0.25f);
        EXPECT_EQ(n.z, 0.0f);
    }
    // The planes are rebuilt from the blended positions; the normals stay.
    EXPECT_FLOAT_EQ(m.mesh->getFaces()[0].plane.c, 1.0f);
    EXPECT_FLOAT_EQ(m.mesh->getVertex(0).normal.y / m.mesh->getVertex(0).normal.x, 0.25f);
}

TEST_F(MorphControllerTest, TargetsOfOtherSizesThanTheMesh)
{
    // Shorter: only the vertices that the targets have are blended.
    Morphing shorter(2, 2);
    shorter.run(0.5f);
    EXPECT_EQ(shorter.mesh->getVertex(1).position.x, 1.5f);
    EXPECT_EQ(shorter.mesh->getVertex(2).position.z, 5.0f);
    EXPECT_EQ(shorter.mesh->getVertex(2).normal.z, 9.0f);

    // Longer: the mesh's vertices, no more.
    Morphing longer(2, 5);
    longer.run(0.5f);
    EXPECT_EQ(longer.mesh->getVertexCount(), 3u);
    EXPECT_EQ(longer.mesh->getVertex(2).position.x, 2.5f);

    // Targets of another size than the first are refused.
    EXPECT_FALSE(longer.morph->addTarget("odd", targetVertices(0, 4)));
    EXPECT_EQ(longer.morph->getTargets().size(), 2u);
}

} // namespace
