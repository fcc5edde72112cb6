// Meshes on the GL driver: the interleaved vertex buffer and the element
// buffer as the driver holds them, the arrays that bind and unbind leave,
// and the same pixels from buffers, client memory and immediate mode. Built
// twice: once as is, once with the driver's buffer objects switched off
// (KELVAR_NO_BUFFER_OBJECTS).
#include "MeshRecords.h"
#include "examples/MeshFiles.h"
#include "render/Extensions.h"
#include "render/ShaderLibrary.h"
#include "scene/MeshLibrary.h"
#include "support/KeepDriverLoaded.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using Core::Ref;

// Each build's suite has a name of its own.
#ifdef KELVAR_NO_BUFFER_OBJECTS
constexpr bool kBuffers = false;
// The macro renames every later use of MeshBuffers, the fixture and each TEST_F included.
#define MeshBuffers MeshWithoutBufferObjects
#else
// SetUp asserts that the driver matches this value, and most expectations below compare their
// buffer checks against it.
constexpr bool kBuffers = true;
#endif

// A bumpy grid over most of the view: tilted normals, spread texture
// coordinates, and rows of two materials (two batches).
Ref<SG::Mesh> grid(uint16_t flags)
{
    // n = 8 gives a 9 × 9 grid of 81 vertices and 8 × 8 × 2 = 128 triangles, spanning -0.8 to 0.8
    // in x and y.
    constexpr int n = 8;
    std::vector<SG::Vertex> vertices;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = -0.8f + 1.6f * i / n, y = -0.8f + 1.6f * j / n;
            Math::Vector3 normal{std::sin(3 * x), std::cos(4 * y), 1.0f};
            normal.normalize();
            vertices.push_back({{x, y, 0.1f * std::sin(5 * x * y)}, normal, {2 * x + 0.3f, 1.5f * y}});
        }
    Ref<Rend::Shader> materials[2] = {Ref<Rend::Shader>(new Rend::Shader("a")), Ref<Rend::Shader>(new Rend::Shader("b"))};
    std::vector<SG::Face> faces;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // v is the lower-left corner of cell (i, j). For cell (0, 0) the two triangles are (0,
            // 1, 10) and (0, 10, 9).
            const uint32_t v = j * (n + 1) + i;
            for (const auto& t : {std::array<uint32_t, 3>{v, v + 1, v + n + 2}, std::array<uint32_t, 3>{v, v + n + 2, v + n + 1}}) {
                SG::Face face;
                std::copy(t.begin(), t.end(), face.indices);
                // The bool picks the index, so rows 0, 3 and 6 take shader "b" and the rest take
                // "a", which makes two batches.
                face.material = materials[j % 3 == 0];
                faces.push_back(face);
            }
        }
    Ref<SG::Mesh> mesh(new SG::Mesh(vertices, faces));
    // Batches are built before flags are set, and tangents are computed so that meshes asking for
    // Tangents have data to upload.
    mesh->buildBatches();
    mesh->computeFacePlanes();
    mesh->computeTangents();
    mesh->setFlags(flags);
    return mesh;
}

// The value starts at -1, so a query the driver rejects, and so leaves untouched, reads as -1
// rather than as a valid 0.
GLint integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

class MeshBuffers : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::keepDriverLoaded();
        // A build whose expectation does not match the driver stops here, before any test draws.
        ASSERT_EQ(Rend::extensions().ARB_vertex_buffer_object, kBuffers);
        SG::MeshLibrary::instance().clear();
        makeTexture();
    }
    // The meshes go while the context is current.
    void TearDown() override
    {
        SG::MeshLibrary::instance().clear();
        // Tests replace the static upload hook, and this restores the one captured when the
        // fixture was built, so later tests see the default.
        SG::Mesh::uploadError = defaultUploadError;
        glDeleteTextures(1, &texture);
    }

    void makeTexture()
    {
        // i / 8 is the row and i % 8 the column. Odd-parity cells are grey 230 and even cells are
        // (60, 110, 160); i = 9 lies at row 1, column 1, which is even.
        uint8_t checker[8 * 8 * 3];
        for (int i = 0; i < 64; ++i)
            for (int c = 0; c < 3; ++c)
                checker[3 * i + c] = ((i / 8 + i % 8) % 2) ? 230 : uint8_t(60 + 50 * c);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 8, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, checker);
    }

    // The renderer's default state, lit by light 0, textured by the checker.
    void startFrame()
    {
        // Both drawing paths start from this identical state, so their pixels can be compared byte
        // for byte.
        window.app.enableAllStates();
        window.app.resetStates();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The depth range of -2 to 2 holds the grid's bumps, which stay within ±0.1 in z.
        glOrtho(-1, 1, -1, 1, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    std::vector<unsigned char> drawn(SG::Mesh& mesh)
    {
        startFrame();
        mesh.bind();
        for (const Rend::IndexBatch& batch : mesh.getBatches())
            batch.draw(&window.app);
        mesh.unbind();
        // The error check comes before the read-back, so a draw that raised a GL error fails even
        // when its pixels match.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return window.readPixels(0, 0, 640, 480);
    }

    // The same triangles, batch by batch, in immediate mode.
    std::vector<unsigned char> reference(const SG::Mesh& mesh)
    {
        startFrame();
        glBegin(GL_TRIANGLES);
        for (const Rend::IndexBatch& batch : mesh.getBatches())
            for (uint32_t k = 0; k < batch.getCount(); ++k) {
                const SG::Vertex& v = mesh.getVertices()[batch.getIndices()[k]];
                glNormal3f(v.normal.x, v.normal.y, v.normal.z);
                glTexCoord2f(v.texCoord.x, v.texCoord.y);
                glVertex3f(v.position.x, v.position.y, v.position.z);
            }
        glEnd();
        return window.readPixels(0, 0, 640, 480);
    }

    // The loop steps four bytes per pixel and counts a pixel as lit when its first (red) byte is
    // nonzero.
    static size_t lit(const std::vector<unsigned char>& pixels)
    {
        size_t n = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            n += pixels[i] != 0;
        return n;
    }

    TestSupport::GLWindow window;
    GLuint texture = 0;
    unsigned (*const defaultUploadError)(unsigned) = SG::Mesh::uploadError;
};

TEST_F(MeshBuffers, SamePixelsFromBuffersClientMemoryAndImmediateMode)
{
    auto mesh = grid(SG::Mesh::Normals | SG::Mesh::TexCoords | SG::Mesh::Buffers);
    const auto expected = reference(*mesh);
    // More than 100000 of the 640 × 480 = 307200 pixels must be lit, so a draw that drops most
    // triangles cannot match by accident.
    ASSERT_GT(lit(expected), 100000u);
    // No vertex buffer exists until the first bind.
    EXPECT_EQ(mesh->getVertexBuffer(), 0u); // made at the first bind
    EXPECT_EQ(drawn(*mesh), expected) << "lazily made buffers";
    // Buffers must exist afterwards only when the driver offers them.
    EXPECT_EQ(mesh->getVertexBuffer() != 0 && mesh->getIndexBuffer() != 0, kBuffers);

    // Buffers lost behind the mesh's back are made again at the next bind.
    const GLuint lost[2] = {mesh->getVertexBuffer(), mesh->getIndexBuffer()};
    if (kBuffers)
        glDeleteBuffersARB(2, lost);
    EXPECT_EQ(drawn(*mesh), expected) << "buffers deleted behind its back";
    // Without buffers the && stops at a zero name, so glIsBufferARB is never called.
    EXPECT_EQ(mesh->getVertexBuffer() != 0 && glIsBufferARB(mesh->getVertexBuffer()), kBuffers);

    mesh->releaseBuffers();
    // releaseBuffers swaps the Buffers flag for ClientMemory and drops both names.
    EXPECT_EQ(mesh->getFlags() & (SG::Mesh::Buffers | SG::Mesh::ClientMemory), SG::Mesh::ClientMemory);
    EXPECT_EQ(mesh->getVertexBuffer(), 0u);
    EXPECT_EQ(mesh->getIndexBuffer(), 0u);
    EXPECT_EQ(drawn(*mesh), expected) << "client memory";
    EXPECT_EQ(mesh->getVertexBuffer(), 0u);

    mesh->createBuffers();
    // createBuffers swaps the flags back, with the buffers made at that moment rather than at a
    // bind.
    EXPECT_EQ(mesh->getFlags() & (SG::Mesh::Buffers | SG::Mesh::ClientMemory), SG::Mesh::Buffers);
    EXPECT_EQ(mesh->getIndexBuffer() != 0, kBuffers);
    EXPECT_EQ(drawn(*mesh), expected) << "buffers made at once";

    // Nothing to point at: no vertices bind and draw nothing.
    Ref<SG::Mesh> empty(new SG::Mesh);
    empty->setFlags(SG::Mesh::Normals | SG::Mesh::TexCoords | SG::Mesh::ClientMemory);
    // A mesh with no vertices must bind and draw without lighting a pixel.
    EXPECT_EQ(lit(drawn(*empty)), 0u);
}

// GL reads the arrays without bounds: a batch whose indices reach past the
// vertices, or that reads its indices from where they are not, draws nothing
// (an index of 2^30 read client memory a gigabyte past the vertices).
TEST_F(MeshBuffers, BatchesThatWouldReadPastTheArraysDrawNothing)
{
    using Change = void (*)(SG::Mesh&);
    const struct {
        const char* label;
        uint16_t mode;
        Change change;
        // fits is both what bind must return and whether the grid should cover the view.
        bool fits;
    } cases[] = {
        {"as built, client memory", SG::Mesh::ClientMemory, [](SG::Mesh&) {}, true},
        {"as built, buffers", SG::Mesh::Buffers, [](SG::Mesh&) {}, true},
        {"index 2^30, client memory", SG::Mesh::ClientMemory,
            [](SG::Mesh& m) { m.getBatches()[0].getIndices()[4] = 1u << 30; }, false},
        {"index 2^30, buffers", SG::Mesh::Buffers, [](SG::Mesh& m) { m.getBatches()[1].getIndices()[0] = 1u << 30; },
            false},
        {"index one past the last vertex", SG::Mesh::ClientMemory,
            [](SG::Mesh& m) { m.getBatches()[0].getIndices()[0] = m.getVertexCount(); }, false},
        {"the last vertex", SG::Mesh::Buffers,
            [](SG::Mesh& m) { m.getBatches()[0].getIndices()[0] = m.getVertexCount() - 1; }, true},
        {"a buffer offset without an element buffer", SG::Mesh::ClientMemory,
            [](SG::Mesh& m) { m.getBatches()[1].setFlags(Rend::IndexBatch::FromBuffer); }, false},
        // Uploaded, then grown: the element buffer holds fewer indices.
        {"a batch longer than its part of the element buffer", SG::Mesh::Buffers,
            [](SG::Mesh& m) {
                // The bind uploads the element buffer and the unbind releases it. The index added
                // afterwards makes the last batch longer than its uploaded part. Without buffers
                // nothing was uploaded, so the case fits.
                m.bind();
                m.unbind();
                m.getBatches().back().add(0);
            },
            !kBuffers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto mesh = grid(SG::Mesh::Normals | SG::Mesh::TexCoords | c.mode);
        c.change(*mesh);
        // bind reports whether every batch stays inside the arrays. The draw that follows must
        // then show the grid or nothing.
        EXPECT_EQ(mesh->bind(), c.fits);
        mesh->unbind();
        startFrame();
        window.app.drawArray(mesh.get());
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(lit(window.readPixels(0, 0, 640, 480)) > 100000, c.fits);
        // Whatever the outcome, the vertex array is disabled again after the draw.
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    }
}

TEST_F(MeshBuffers, UnbindLeavesNoArrayEnabled)
{
    for (uint16_t mode : {SG::Mesh::Buffers, SG::Mesh::ClientMemory}) {
        SCOPED_TRACE(mode);
        auto mesh = grid(SG::Mesh::Normals | SG::Mesh::TexCoords | SG::Mesh::Tangents | mode);
        mesh->bind();
        EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
        // Buffers leave the tangents' unit selected until unbind.
        const bool fromBuffers = kBuffers && mode == SG::Mesh::Buffers;
        // Only a buffer-backed bind leaves unit 1 as the client unit.
        EXPECT_EQ(integer(GL_CLIENT_ACTIVE_TEXTURE), fromBuffers ? GL_TEXTURE1 : GL_TEXTURE0);
        EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING) != 0, fromBuffers);
        EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING) != 0, fromBuffers);
        mesh->unbind();
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
        for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
            // Unit 1 is checked only in the build with buffers.
            if (kBuffers || unit == GL_TEXTURE0) {
                glClientActiveTexture(unit);
                EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << unit;
            }
        }
        // Unbind must leave unit 0 as the client unit, with no buffers bound.
        EXPECT_EQ(integer(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), 0);
        EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(MeshBuffers, ResourceFlagsAskForBuffersAtLoadOrAtTheFirstDraw)
{
    const std::string torus = Example::mshFile(Example::torus(1.0f, 0.25f, 6, 4, "ring"));
    const struct {
        int32_t flags;
        uint16_t after;
        bool buffersNow;
    } cases[] = {
        {0x58, 0x48, kBuffers}, // edges and buffers made at load, client memory left
        {0x0B, 0x0B, false},    // buffers made at the first bind
        {0x13, 0x13, false},    // client memory
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        SG::MeshLibrary::instance().clear();
        SceneTest::readMeshResource(SceneTest::meshResourceRecord("torus.msh", torus, c.flags));
        auto mesh = SG::MeshLibrary::instance().find("torus.msh");
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->getFlags(), c.after);
        // Edges are present exactly when the resulting flags include EdgesBuilt.
        EXPECT_EQ(mesh->getEdges().empty(), !(c.after & SG::Mesh::EdgesBuilt));
        EXPECT_EQ(mesh->getVertexBuffer() != 0, c.buffersNow);
        EXPECT_EQ(mesh->getIndexBuffer() != 0, c.buffersNow);
        // Loading, even one that makes buffers, must leave no buffer bound.
        EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), 0);
        EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
        mesh->bind();
        mesh->unbind();
        // After one bind, buffers exist only when the driver has them and the flags ask for
        // Buffers.
        EXPECT_EQ(mesh->getVertexBuffer() != 0, kBuffers && (c.after & SG::Mesh::Buffers));
    }
}

#ifndef KELVAR_NO_BUFFER_OBJECTS

// Reads count floats of four bytes each from the start of the buffer, then unbinds it.
std::vector<float> bufferFloats(GLuint buffer, size_t count)
{
    std::vector<float> floats(count);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
    glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, GLsizeiptrARB(count * 4), floats.data());
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    return floats;
}

TEST_F(MeshBuffers, VertexRecordsHoldTheAttributesTheFlagsSelect)
{
    const struct {
        uint16_t flags;
        uint32_t stride;
        std::vector<uint32_t> offsets;
    } cases[] = {
        {1 | 2 | 4 | 8, 44, {0, 12, 24, 32}},
        {2 | 8, 20, {0, 12}},
        {4 | 8, 24, {0, 12}},
        {1 | 8, 24, {0, 12}},
        {8, 12, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        auto mesh = grid(c.flags);
        mesh->createVertexBuffer();
        // Making the vertex buffer must leave no array buffer bound.
        EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), 0);
        EXPECT_EQ(mesh->getStride(), c.stride);
        EXPECT_EQ(std::vector<uint32_t>(mesh->getAttributeOffsets(), mesh->getAttributeOffsets() + c.offsets.size()), c.offsets);
        std::vector<float> expected;
        for (uint32_t i = 0; i < mesh->getVertexCount(); ++i) {
            const SG::Vertex& v = mesh->getVertex(i);
            const Math::Vector3& t = mesh->getTangents()[i].tangent;
            for (float f : {v.position.x, v.position.y, v.position.z})
                expected.push_back(f);
            if (c.flags & 1)
                expected.insert(expected.end(), {v.normal.x, v.normal.y, v.normal.z});
            if (c.flags & 2)
                expected.insert(expected.end(), {v.texCoord.x, v.texCoord.y});
            if (c.flags & 4)
                expected.insert(expected.end(), {t.x, t.y, t.z});
        }
        // The expected record length must equal vertices times stride before the buffer is read
        // back with that length.
        ASSERT_EQ(expected.size() * 4, size_t(mesh->getVertexCount()) * c.stride);
        EXPECT_EQ(bufferFloats(mesh->getVertexBuffer(), expected.size()), expected);
    }
}

TEST_F(MeshBuffers, ElementBufferHoldsTheBatchesInOrder)
{
    Ref<Rend::Shader> m1(new Rend::Shader("m1")), m2(new Rend::Shader("m2"));
    std::vector<SG::Face> faces(3);
    const uint32_t indices[3][3] = {{0, 1, 2}, {2, 1, 3}, {3, 4, 0}};
    for (int f = 0; f < 3; ++f) {
        std::copy(indices[f], indices[f] + 3, faces[f].indices);
        // Faces 0 and 2 use m1 and face 1 uses m2, so m1's batch holds six indices.
        faces[f].material = f == 1 ? m2 : m1;
    }
    Ref<SG::Mesh> mesh(new SG::Mesh(std::vector<SG::Vertex>(5), faces));
    mesh->buildBatches();
    mesh->createIndexBuffer();
    EXPECT_EQ(integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    const auto& batches = mesh->getBatches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].getBufferOffset(), 0u);
    // The second batch starts after m1's six 4-byte indices, at byte 24.
    EXPECT_EQ(batches[1].getBufferOffset(), 24u);
    for (const Rend::IndexBatch& batch : batches)
        EXPECT_EQ(batch.getFlags() & Rend::IndexBatch::FromBuffer, Rend::IndexBatch::FromBuffer);
    uint32_t held[9] = {};
    GLint size = 0;
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, mesh->getIndexBuffer());
    glGetBufferParameterivARB(GL_ELEMENT_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &size);
    glGetBufferSubDataARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0, sizeof held, held);
    glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    // Nine indices of four bytes each take 36 bytes, m1's six first and then m2's three.
    EXPECT_EQ(size, 36);
    EXPECT_EQ(std::vector<uint32_t>(held, held + 9), (std::vector<uint32_t>{0, 1, 2, 3, 4, 0, 2, 1, 3}));

    const GLuint name = mesh->getIndexBuffer();
    // Deleting the element buffer must also clear FromBuffer on every batch, so they draw from
    // their own indices.
    mesh->deleteIndexBuffer();
    EXPECT_EQ(mesh->getIndexBuffer(), 0u);
    EXPECT_FALSE(glIsBufferARB(name));
    for (const Rend::IndexBatch& batch : batches)
        EXPECT_EQ(batch.getFlags() & Rend::IndexBatch::FromBuffer, 0);
}

TEST_F(MeshBuffers, OutOfMemoryFallsBackToClientMemory)
{
    auto mesh = grid(SG::Mesh::Normals | SG::Mesh::TexCoords | SG::Mesh::ClientMemory);
    const auto expected = reference(*mesh);

    // The vertex buffer: both buffers go, every batch draws from its own indices.
    SG::Mesh::uploadError = [](unsigned target) -> unsigned {
        // Only the array-buffer upload is made to fail. Other targets report the real pending
        // error.
        return target == GL_ARRAY_BUFFER_ARB ? GL_OUT_OF_MEMORY : glGetError();
    };
    mesh->createBuffers();
    EXPECT_EQ(mesh->getVertexBuffer(), 0u);
    EXPECT_EQ(mesh->getIndexBuffer(), 0u);
    // The failed upload leaves the Buffers flag set. The next bind is what falls back.
    EXPECT_EQ(mesh->getFlags() & (SG::Mesh::Buffers | SG::Mesh::ClientMemory), SG::Mesh::Buffers);
    for (const Rend::IndexBatch& batch : mesh->getBatches())
        EXPECT_EQ(batch.getFlags() & Rend::IndexBatch::FromBuffer, 0);
    EXPECT_EQ(drawn(*mesh), expected) << "no vertex buffer";
    // The bind tried the upload again, failed, and switched the mesh to client memory.
    EXPECT_FALSE(mesh->getFlags() & SG::Mesh::Buffers); // the bind tried again

    // The element buffer alone: the vertices stay in their buffer.
    mesh->setFlags(SG::Mesh::Normals | SG::Mesh::TexCoords | SG::Mesh::ClientMemory);
    SG::Mesh::uploadError = [](unsigned target) -> unsigned {
        return target == GL_ELEMENT_ARRAY_BUFFER_ARB ? GL_OUT_OF_MEMORY : glGetError();
    };
    mesh->createBuffers();
    // When only the element upload fails, the vertex buffer stays.
    EXPECT_NE(mesh->getVertexBuffer(), 0u);
    EXPECT_EQ(mesh->getIndexBuffer(), 0u);
    EXPECT_EQ(drawn(*mesh), expected) << "no element buffer";
    for (const Rend::IndexBatch& batch : mesh->getBatches())
        EXPECT_EQ(batch.getFlags() & Rend::IndexBatch::FromBuffer, 0);
}

TEST_F(MeshBuffers, AnEarlierErrorIsNotTakenForTheUploads)
{
    // The vector is static because the hook is a plain function pointer, which only a lambda
    // without captures can become.
    static std::vector<unsigned> judged;
    judged.clear();
    SG::Mesh::uploadError = [](unsigned) -> unsigned {
        judged.push_back(glGetError());
        return judged.back();
    };
    auto mesh = grid(SG::Mesh::Normals | SG::Mesh::ClientMemory);
    // An invalid enum is left pending before the uploads.
    glEnable(0xFFFF); // leaves GL_INVALID_ENUM pending
    mesh->createBuffers();
    // Both uploads are judged GL_NO_ERROR, so createBuffers must clear the pending error before
    // either is judged. Both buffers are then made.
    EXPECT_EQ(judged, (std::vector<unsigned>{GL_NO_ERROR, GL_NO_ERROR}));
    EXPECT_NE(mesh->getVertexBuffer(), 0u);
    EXPECT_NE(mesh->getIndexBuffer(), 0u);
}

#endif

} // namespace
