// The bevel and extrude controllers: operations built on the model's mesh,
// their records (kept while pending), the frame's placement of the copies
// and the batch that draws the lifted face.
#include "SceneFixture.h"
#include "SceneRecords.h"
#include "TestMeshes.h"
#include "scene/BevelController.h"
#include "scene/ExtrudeController.h"
#include "scene/Model.h"

#include <limits>

namespace {

using SceneRecords::ByteWriter;
using SceneTest::modelOf;
using SceneTest::square;

// One linear key at time 0 holding value; the tests use it wherever an offset or scale must be the
// same at every frame time.
Core::Ref<Math::Envelope> constant(float value)
{
    Core::Ref<Math::Envelope> envelope(new Math::Envelope);
    envelope->addKey(Math::Envelope::makeLinearKey(value, 0.0f));
    return envelope;
}

// An envelope object with one linear key at 0 s, as the envelope record
// stores it.
std::string constantRecord(float value, const char* className = "Envelope")
{
    // The integer fields ahead of the key and the seven zero floats after it are fixed values, and
    // a controller must write back these exact bytes, because the first two tests compare bytesOf
    // against the record.
    ByteWriter w;
    // className defaults to the envelope class; BadRecords passes another name in the same layout
    // to trip the class check.
    w.str(className).i32(1).i32(1).i32(0).i32(1).f32(value).f32(0).i32(3);
    for (int i = 0; i < 7; ++i)
        w.f32(0);
    return w.data();
}

// One operation as liftRecord lays it out: face index, lift vector, the offset envelope's value
// and a scale that only bevel records carry.
struct StreamedOperation {
    int32_t face;
    Math::Vector3 vector;
    float offset;
    float scale; // bevel only
};

// The controller's record: no variables, its name, the operations.
std::string liftRecord(bool bevel, const std::vector<StreamedOperation>& operations)
{
    ByteWriter w;
    w.raw(SceneRecords::controller(bevel ? "BevelController" : "ExtrudeController", {}, bevel ? "Bevel" : "Extrude"));
    // The count is an unsigned 32-bit value, so BadRecords can write counts such as 0xFFFFFFFF
    // with no operations behind them.
    w.u32(static_cast<uint32_t>(operations.size()));
    for (const auto& o : operations) {
        w.i32(o.face).f32(o.vector.x).f32(o.vector.y).f32(o.vector.z).raw(constantRecord(o.offset));
        // Extrude records have no scale envelope, so the scale field is ignored for them.
        if (bevel)
            w.raw(constantRecord(o.scale));
    }
    return w.data();
}

// addOperation of either kind, with the bevel's scale 1.
int32_t addOperation(SG::Controller& controller, int32_t face, float offset, const Math::Vector3& vector,
    float scale = 1.0f)
{
    // Tries the bevel first. Anything else goes through a reference cast to ExtrudeController,
    // which throws std::bad_cast for a controller of neither kind. The result is the new
    // operation's index, or -1 when the controller refuses the operation.
    if (auto* bevel = dynamic_cast<SG::BevelController*>(&controller))
        return bevel->addOperation(face, constant(offset), constant(scale), vector);
    return dynamic_cast<SG::ExtrudeController&>(controller).addOperation(face, constant(offset), vector);
}

// Returns a bare new controller; every caller wraps it in a Core::Ref at once.
SG::Controller* kind(bool bevel)
{
    if (bevel)
        return new SG::BevelController;
    return new SG::ExtrudeController;
}

// The operations' shared part, whichever the kind.
std::vector<SG::FaceOperation> operationsOf(const SG::Controller& controller)
{
    // Copies each operation by value into a FaceOperation, so the result is a snapshot: after a
    // frame builds the operations, callers must call this again to see built, sources and copies.
    if (const auto* bevel = dynamic_cast<const SG::BevelController*>(&controller))
        return {bevel->getOperations().begin(), bevel->getOperations().end()};
    const auto& extrude = dynamic_cast<const SG::ExtrudeController&>(controller);
    return {extrude.getOperations().begin(), extrude.getOperations().end()};
}

// former holds the face's corner indices before the lift, and first is the index of its first
// copy. Each copy must match its source's x, y and texture coordinate, and the face must now index
// the copies.
void expectCopies(const SG::Mesh& mesh, const SG::FaceOperation& o, const uint32_t (&former)[3], uint32_t first)
{
    // The face index is used unchecked, so only built operations on faces inside the mesh may be
    // passed.
    const SG::Face& face = mesh.getFaces()[static_cast<size_t>(o.face)];
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(o.sources[k], static_cast<int32_t>(former[k]));
        EXPECT_EQ(o.copies[k], static_cast<int32_t>(first + k));
        EXPECT_EQ(face.indices[k], first + k);
        const SG::Vertex& copy = mesh.getVertices()[first + k];
        const SG::Vertex& source = mesh.getVertices()[former[k]];
        EXPECT_EQ(copy.position.x, source.position.x);
        EXPECT_EQ(copy.position.y, source.position.y);
        EXPECT_EQ(copy.texCoord.x, source.texCoord.x);
        EXPECT_EQ(copy.texCoord.y, source.texCoord.y);
        // The normal's x is expected to stay 9, matching the placement test's check on z that
        // normals are not rebuilt.
        EXPECT_EQ(copy.normal.x, 9.0f);
    }
}

// Empty fixture; readObject, bytesOf and readError come from SceneFixture.
class FaceLiftControllerTest : public SceneTest::SceneFixture {};

TEST_F(FaceLiftControllerTest, StreamedOperationsAreBuiltAtTheFirstApplyAndWrittenBackAsRead)
{
    // The body runs once for each kind; what names the kind in failure messages.
    for (bool bevel : {false, true}) {
        const std::string what = bevel ? "bevel" : "extrude";
        // Zero offsets with unit vectors leave every copy on its source.
        const std::string record =
            liftRecord(bevel, {{1, {1, 1, 1}, 0.0f, 1.0f}, {0, {1, 1, 1}, 0.0f, 1.0f}});
        auto controller = readObject<SG::Controller>(record);
        ASSERT_EQ(operationsOf(*controller).size(), 2u) << what;
        // With no mesh yet, a read operation stays unbuilt.
        EXPECT_FALSE(operationsOf(*controller)[0].built) << what << ": pending until there is a mesh";
        // A pending controller writes back exactly the bytes it read.
        EXPECT_EQ(bytesOf(controller), record) << what << ": pending";

        auto mesh = square("m", SG::Mesh::ClientMemory);
        auto model = modelOf(mesh);
        // Attaching the controller to a model with a mesh is what lets the next frame build the
        // streamed operations.
        model->addController(controller);
        model->updateAll(0.0f);
        // The square starts with 4 vertices, and two operations add three copies each: 4 + 2 × 3 =
        // 10.
        ASSERT_EQ(mesh->getVertexCount(), 10u) << what;
        const auto operations = operationsOf(*controller);
        // Stream order: face 1 gets vertices 4 to 6, face 0 then 7 to 9.
        expectCopies(*mesh, operations[0], {0, 2, 3}, 4);
        expectCopies(*mesh, operations[1], {0, 1, 2}, 7);
        // Building changes nothing in the written record: no built state or copy indices are
        // streamed.
        EXPECT_EQ(bytesOf(controller), record) << what << ": built";

        // Later frames build nothing more.
        model->updateAll(1.0f);
        // The count stays 10 at time 1, so an operation is built once, not once per frame.
        EXPECT_EQ(mesh->getVertexCount(), 10u) << what;
    }
}

TEST_F(FaceLiftControllerTest, OperationsOnFacesOutsideTheMeshStayPending)
{
    // 2 is the square's face count, one past its last face; the others probe negative and extreme
    // values.
    const int32_t faces[] = {2, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    for (int32_t face : faces) {
        for (bool bevel : {false, true}) {
            const std::string record = liftRecord(bevel, {{face, {0, 0, 1}, 1.0f, 1.0f}, {1, {0, 0, 1}, 1.0f, 1.0f}});
            auto controller = readObject<SG::Controller>(record);
            auto mesh = square("m", SG::Mesh::ClientMemory);
            auto model = modelOf(mesh);
            model->addController(controller);
            for (float t : {0.0f, 1.0f})
                model->updateAll(t);
            // Only the operation on face 1 builds, giving 4 + 3 = 7 vertices after both frames.
            EXPECT_EQ(mesh->getVertexCount(), 7u) << face;
            const auto operations = operationsOf(*controller);
            // The out-of-range operation stays unbuilt through both frames and is still written
            // back unchanged.
            EXPECT_FALSE(operations[0].built) << face;
            EXPECT_TRUE(operations[1].built) << face;
            EXPECT_EQ(bytesOf(controller), record) << face;
        }
    }
}

TEST_F(FaceLiftControllerTest, AddOperationNeedsAModelsMeshAndOneOfItsFaces)
{
    // index is addOperation's expected result and vertices the count afterwards; -1 means the
    // operation was refused and no vertices were added.
    const struct {
        int32_t face;
        int32_t index;
        uint32_t vertices;
    } cases[] = {
        {-1, -1, 4},
        {2, -1, 4}, // the face count
        {std::numeric_limits<int32_t>::min(), -1, 4},
        {1, 0, 7}, // the last face
    };
    for (const auto& c : cases) {
        for (bool bevel : {false, true}) {
            auto mesh = square("m", SG::Mesh::ClientMemory);
            auto model = modelOf(mesh);
            Core::Ref<SG::Controller> controller(kind(bevel));
            model->addController(controller);
            // On a model with a mesh, addOperation builds at once, before any frame. Face 1 gets
            // copies 4 to 6, so its third corner moves from 3 to 6 and the count becomes 7.
            EXPECT_EQ(addOperation(*controller, c.face, 0.0f, {0, 0, 1}), c.index) << c.face;
            EXPECT_EQ(mesh->getVertexCount(), c.vertices) << c.face;
            EXPECT_EQ(mesh->getFaces()[1].indices[2], c.index < 0 ? 3u : 6u) << c.face;
        }
    }

    // A controller on no model has no mesh to build on.
    Core::Ref<SG::ExtrudeController> loose(new SG::ExtrudeController);
    EXPECT_EQ(addOperation(*loose, 0, 0.0f, {0, 0, 1}), -1) << "no owner";
    // A model with no mesh refuses the operation too.
    auto empty = modelOf(nullptr);
    empty->addController(loose);
    EXPECT_EQ(addOperation(*loose, 0, 0.0f, {0, 0, 1}), -1) << "no mesh";

    auto mesh = square("m", SG::Mesh::ClientMemory);
    Core::Ref<SG::BevelController> bevel(new SG::BevelController);
    modelOf(mesh)->addController(bevel);
    // A missing scale envelope makes the bevel refuse the operation without touching the mesh.
    EXPECT_EQ(bevel->addOperation(0, constant(1.0f), nullptr, {0, 0, 1}), -1) << "no envelope";
    EXPECT_EQ(mesh->getVertexCount(), 4u);
}

TEST_F(FaceLiftControllerTest, CopiesArePlacedFromTheirSources)
{
    using P = Math::Vector3;
    const struct {
        const char* what;
        bool bevel;
        float offset, scale;
        P vector;
        // The cases fit extrude as source + offset × vector, and bevel, component by component, as
        // (source + offset × vector) × scale × vector. For the last case, x is (s.x + 1 × 1) × 2 ×
        // 1.
        P (*expected)(const P&);
    } cases[] = {
        {"extrude 0.5 along (0, 0, 2)", false, 0.5f, 1.0f, {0, 0, 2}, [](const P& s) { return P{s.x, s.y, s.z + 1}; }},
        {"bevel 0, 1, (1, 1, 1)", true, 0.0f, 1.0f, {1, 1, 1}, [](const P& s) { return s; }},
        {"bevel 0, 1, (1, 0, 1)", true, 0.0f, 1.0f, {1, 0, 1}, [](const P& s) { return P{s.x, 0, s.z}; }},
        {"bevel 1, 2, (1, 2, 3)", true, 1.0f, 2.0f, {1, 2, 3},
            [](const P& s) { return P{(s.x + 1) * 2, (s.y + 2) * 4, (s.z + 3) * 6}; }},
    };
    for (const auto& c : cases) {
        auto mesh = square("m", SG::Mesh::ClientMemory);
        auto model = modelOf(mesh);
        Core::Ref<SG::Controller> controller(kind(c.bevel));
        model->addController(controller);
        // The only operation gets index 0, so face 1's copies are vertices 4 to 6.
        ASSERT_EQ(addOperation(*controller, 1, c.offset, c.vector, c.scale), 0) << c.what;
        model->updateAll(0.0f);
        // Face 1's corners before the lift, in corner order.
        const uint32_t sources[] = {0, 2, 3};
        for (uint32_t k = 0; k < 3; ++k) {
            // Source positions are read after the frame; the check on vertex 3 below confirms that
            // sources stay where they were.
            const P want = c.expected(mesh->getVertex(sources[k]).position);
            const SG::Vertex& copy = mesh->getVertex(4 + k);
            EXPECT_EQ(copy.position.x, want.x) << c.what << " corner " << k;
            EXPECT_EQ(copy.position.y, want.y) << c.what << " corner " << k;
            EXPECT_EQ(copy.position.z, want.z) << c.what << " corner " << k;
            EXPECT_EQ(copy.normal.z, 9.0f) << c.what << ": normals are not rebuilt";
        }
        // Vertex 3 of the square has y 1 and must keep it.
        EXPECT_EQ(mesh->getVertex(3).position.y, 1.0f) << c.what << ": sources stay";
        EXPECT_EQ(mesh->getFaces()[1].plane.c, 0.0f) << c.what << ": planes are not rebuilt";
    }
}

TEST_F(FaceLiftControllerTest, TheLiftedFaceIsDrawnFromItsCopies)
{
    // The square's two faces in one batch, and a third face of another
    // material that repeats face 1's triangle in its own batch.
    auto mesh = square("m", SG::Mesh::ClientMemory);
    // The copied face keeps face 1's corners 0, 2 and 3; only its material differs, and that
    // difference puts it in a batch of its own.
    SG::Face other = mesh->getFaces()[1];
    other.material = Core::Ref<Rend::Shader>(new Rend::Shader("other"));
    mesh->getFaces().push_back(other);
    // Batches are built before any operation, so the test can see addOperation rewrite them.
    mesh->buildBatches();
    auto model = modelOf(mesh);
    Core::Ref<SG::ExtrudeController> extrude(new SG::ExtrudeController);
    model->addController(extrude);
    ASSERT_EQ(extrude->addOperation(1, constant(1.0f), {0, 0, 1}), 0);
    // Face 2's operation is the second, index 1, and takes copies 7 to 9.
    ASSERT_EQ(extrude->addOperation(2, constant(2.0f), {0, 0, 1}), 1);

    const auto indices = [&](size_t b) {
        const Rend::IndexBatch& batch = mesh->getBatches()[b];
        return std::vector<uint32_t>(batch.getIndices(), batch.getIndices() + batch.getCount());
    };
    // Without a frame, the batches already name the copies: face 0 keeps 0, 1, 2, face 1 now uses
    // 4 to 6, and face 2's batch uses 7 to 9.
    EXPECT_EQ(indices(0), (std::vector<uint32_t>{0, 1, 2, 4, 5, 6}));
    EXPECT_EQ(indices(1), (std::vector<uint32_t>{7, 8, 9}));

    // Drawn where they are placed.
    model->updateAll(0.0f);
    // With vector (0, 0, 1) and offsets 1 and 2, each copy's z equals its offset, since the square
    // lies at z 0.
    EXPECT_EQ(mesh->getVertex(indices(0)[3]).position.z, 1.0f);
    EXPECT_EQ(mesh->getVertex(indices(1)[0]).position.z, 2.0f);
}

TEST_F(FaceLiftControllerTest, BevelOnARestRestoringModelOverSeveralFrames)
{
    auto mesh = square("m", SG::Mesh::ClientMemory);
    auto model = modelOf(mesh);
    Core::Ref<SG::BevelController> bevel(new SG::BevelController);
    model->addController(bevel);
    // Offset rises from 0 at 0 s to 2 at 2 s.
    Core::Ref<Math::Envelope> rising(new Math::Envelope);
    // Linear keys run from (0 s, 0) to (2 s, 2), so the offset equals the frame time on this
    // range.
    rising->addKey(Math::Envelope::makeLinearKey(0.0f, 0.0f));
    rising->addKey(Math::Envelope::makeLinearKey(2.0f, 2.0f));
    ASSERT_EQ(bevel->addOperation(0, rising, constant(1.0f), {0, 0, 1}), 0);
    // Time goes back to 0.5 after 2, so copies must be placed afresh from their sources each frame
    // rather than moved on from the last one.
    for (float t : {1.0f, 2.0f, 0.5f, 1.0f}) {
        model->updateAll(t);
        // Rest positions stay at the square's four vertices; the three copies are not added to
        // them.
        EXPECT_EQ(model->getRestPositions().size(), 4u);
        for (uint32_t k = 0; k < 3; ++k) {
            // With scale 1 and vector (0, 0, 1), the bevel gives z = (0 + t) × 1 × 1 = t.
            EXPECT_EQ(mesh->getVertex(4 + k).position.z, t) << t;
            EXPECT_EQ(mesh->getVertex(k).position.z, 0.0f) << t;
        }
    }
}

TEST_F(FaceLiftControllerTest, AMeshSwappedForASmallerOneIsLeftAlone)
{
    auto model = modelOf(square("m", SG::Mesh::ClientMemory));
    Core::Ref<SG::ExtrudeController> extrude(new SG::ExtrudeController);
    model->addController(extrude);
    ASSERT_EQ(extrude->addOperation(1, constant(1.0f), {0, 0, 1}), 0);
    auto smaller = square("s", SG::Mesh::ClientMemory);
    // The operation was built on the first mesh, growing it to 7 vertices; the new 4-vertex square
    // lacks the copies the operation refers to.
    model->setMesh(smaller);
    model->updateAll(0.0f);
    // No vertices are added and vertex 3 is not moved.
    EXPECT_EQ(smaller->getVertexCount(), 4u);
    EXPECT_EQ(smaller->getVertex(3).position.z, 0.0f);
}

TEST_F(FaceLiftControllerTest, BadRecords)
{
    const std::string head = SceneRecords::controller("BevelController", {}, "Bevel");
    // One bevel operation whose scale envelope carries another class name.
    const std::string wrongClass = ByteWriter()
                                       .raw(head)
                                       .u32(1)
                                       .i32(0)
                                       .f32(0)
                                       .f32(0)
                                       .f32(1)
                                       .raw(constantRecord(1.0f))
                                       .raw(constantRecord(1.0f, "SinusFunction"))
                                       .data();
    // The class check fails on the scale envelope and reports both class names through readError.
    EXPECT_EQ(readError<SG::BevelController>(wrongClass),
        "unable to read class Math::Envelope but found class Core::Streamable *");
    // A huge count allocates nothing before the stream runs short.
    EXPECT_EQ(readError<SG::BevelController>(ByteWriter().raw(head).u32(0xFFFFFFFF).i32(0).data()),
        "unexpected end of stream");
    // An extrude count with no operation bytes behind it at all.
    EXPECT_EQ(readError<SG::ExtrudeController>(
                  ByteWriter().raw(SceneRecords::controller("ExtrudeController", {}, "Extrude")).u32(0x7FFFFFFF).data()),
        "unexpected end of stream");
}

} // namespace
