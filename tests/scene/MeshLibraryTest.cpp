// The mesh library: lookups, the loader each name picks, and ".msh" files
// written by the independent writer, whole and damaged.
#include "examples/MeshFiles.h"
#include "render/ShaderLibrary.h"
#include "scene/MeshLibrary.h"
#include "scene/MeshResource.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Core::Ref;
using Example::MshMesh;

// Wraps the bytes in a mesh resource whose name is what lets library.load pick a loader; the size
// is passed as a 32-bit count.
Ref<Core::Resource> meshResource(const std::string& name, const std::string& bytes)
{
    Ref<Core::Resource> resource(new SG::MeshResource);
    resource->setName(name);
    resource->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return resource;
}

// Both libraries are process-wide singletons, so each test starts and ends with them empty;
// otherwise meshes and shaders left by one test would change the counts and lookups of the next.
class MeshLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SG::MeshLibrary::instance().clear();
        Rend::ShaderLibrary::destroy();
    }
    void TearDown() override { SetUp(); }

    // A reference to the singleton, so library and SG::MeshLibrary::instance() are the same
    // object.
    SG::MeshLibrary& library = SG::MeshLibrary::instance();
};

// Two triangles over four vertices: faces naming "steel" and "glass", one
// batch each.
MshMesh twoFaces()
{
    MshMesh mesh;
    // Vertex i sits at (i, i*i, 0) with texture coordinate (0.25 i, 1 - 0.25 i); vertex 3 is (3,
    // 9, 0) with (0.75, 0.25), as OwnFormatAsStored checks.
    for (int i = 0; i < 4; ++i)
        mesh.vertices.push_back({{float(i), float(i * i), 0}, {0, 0, 1}, {0.25f * i, 1.0f - 0.25f * i}});
    // The planes are written as given, not derived from the positions; the second face's (0, 1, 0,
    // 2) is checked later to show it is read back unchanged.
    mesh.faces = {{{0, 1, 2}, {0, 0, 1, -0.5f}, "steel"}, {{0, 2, 3}, {0, 1, 0, 2}, "glass"}};
    mesh.batches = {{"steel", {0, 1, 2}}, {"glass", {0, 2, 3}}};
    return mesh;
}

TEST_F(MeshLibraryTest, FindIsExactAndAddKeepsOneEntryPerMesh)
{
    Ref<SG::Mesh> first(new SG::Mesh), second(new SG::Mesh);
    first->setName("ship");
    second->setName("ship");
    library.add(first);
    library.add(second);
    library.add(first);
    // Adding the same object twice keeps one entry, while two distinct meshes of one name are both
    // kept, and find returns the first added.
    EXPECT_EQ(library.getMeshes().size(), 2u);
    EXPECT_EQ(library.find("ship"), first);
    EXPECT_EQ(library.find("Ship"), nullptr);
    EXPECT_EQ(library.find("shi"), nullptr);
    EXPECT_EQ(library.find("ship "), nullptr);
}

TEST_F(MeshLibraryTest, TheNamePicksTheLoader)
{
    const std::string msh = Example::mshFile(twoFaces());
    const std::string lwo = Example::LwoWriter().layer(0).points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).polygons({{0, 1, 2}}).bytes();
    auto object = library.load(*meshResource("ship.lwo", lwo));
    ASSERT_TRUE(object);
    EXPECT_EQ(object->getFaces().size(), 1u);
    // Bytes that do not fit the chosen loader give an empty result rather than an error.
    EXPECT_FALSE(library.load(*meshResource("ship.lwo", msh)));
    EXPECT_FALSE(library.load(*meshResource("ship.msh", lwo)));
    // Cleared so the count below covers only the .msh loads that follow.
    library.clear();
    auto loaded = library.load(*meshResource("ship.msh", msh));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getName(), "ship.msh");
    EXPECT_EQ(library.find("ship.msh"), loaded);
    // Patterns anywhere in the name, searched in the order .cmtf3d, .lwo, .msh.
    EXPECT_TRUE(library.load(*meshResource("ship.msh.bak", msh)));
    // ".lwo" is matched before ".msh", so these .msh bytes go to the LightWave loader and fail.
    EXPECT_FALSE(library.load(*meshResource("ship.lwo.msh", msh)));
    EXPECT_FALSE(library.load(*meshResource("ship.cmtf3d", msh)));
    EXPECT_FALSE(library.load(*meshResource("ship.cmtf3d.msh", msh)));
    // Only ship.msh and ship.msh.bak were added; each failed load added nothing.
    EXPECT_EQ(library.getMeshes().size(), 2u);
    try {
        library.load(*meshResource("ship.obj", msh));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unsupported mesh type: ship.obj");
    }
    // Matching is case sensitive: ".MSH" matches no pattern and throws like ".obj".
    EXPECT_THROW(library.load(*meshResource("ship.MSH", msh)), std::runtime_error);

    // Only mesh resources are loaded.
    Ref<Core::Resource> plain(new Core::Resource);
    plain->setName("ship.msh");
    plain->setData(msh.data(), static_cast<uint32_t>(msh.size()));
    // A plain resource with a mesh name and valid bytes still gives no mesh.
    EXPECT_FALSE(library.load(*plain));
}

TEST_F(MeshLibraryTest, OwnFormatAsStored)
{
    auto mesh = library.load(*meshResource("two.msh", Example::mshFile(twoFaces())));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getFlags(), 11);
    ASSERT_EQ(mesh->getVertexCount(), 4u);
    EXPECT_EQ(mesh->getVertex(3).position.y, 9.0f);
    EXPECT_EQ(mesh->getVertex(3).normal.z, 1.0f);
    EXPECT_EQ(mesh->getVertex(3).texCoord.x, 0.75f); // as stored: no flip
    EXPECT_EQ(mesh->getVertex(3).texCoord.y, 0.25f);
    ASSERT_EQ(mesh->getFaces().size(), 2u);
    const SG::Face& face = mesh->getFaces()[1];
    EXPECT_EQ(face.indices[2], 3u);
    // Plane and area come from the file, not the positions: the face over (0, 0), (2, 4), (3, 9)
    // lies in z = 0 and has a nonzero area, yet reads plane (0, 1, 0, 2) and area 0.
    EXPECT_EQ(face.plane.b, 1.0f);
    EXPECT_EQ(face.plane.d, 2.0f);
    EXPECT_EQ(face.area, 0.0f);
    // The face's material is looked up by its stored name in the shader library.
    EXPECT_EQ(face.material, Rend::ShaderLibrary::instance().find("glass"));
    ASSERT_EQ(mesh->getBatches().size(), 2u);
    EXPECT_EQ(mesh->getBatches()[1].getShader(), face.material);
    EXPECT_EQ(mesh->getBatches()[1].getCount(), 3u);
    EXPECT_EQ(mesh->getBatches()[1].getIndices()[2], 3u);
    // Bounds of (0, 0) to (3, 9).
    EXPECT_FLOAT_EQ(mesh->getBounds().getCenter().x, 1.5f);
    EXPECT_FLOAT_EQ(mesh->getBounds().getCenter().y, 4.5f);
}

// Faces find or create their shader by name; batches only look names up. Of the four names, "new"
// is created once and shared, "known" is reused, and "only in a batch" gets a null shader and
// creates none, so the shader library ends with two. A batch with no indices is kept with count 0.
TEST_F(MeshLibraryTest, MaterialsAreFoundOrCreatedByFacesOnly)
{
    Ref<Rend::Shader> known(new Rend::Shader("known"));
    Rend::ShaderLibrary::instance().add(known);
    MshMesh file = twoFaces();
    file.faces = {{{0, 1, 2}, {}, "new"}, {{0, 2, 3}, {}, "new"}, {{1, 2, 3}, {}, "known"}};
    file.batches = {{"only in a batch", {0, 1, 2}}, {"known", {1, 2, 3}}, {"new", {}}};
    auto mesh = library.load(*meshResource("m.msh", Example::mshFile(file)));
    ASSERT_TRUE(mesh);
    const auto& faces = mesh->getFaces();
    ASSERT_TRUE(faces[0].material);
    EXPECT_EQ(faces[0].material->getName(), "new");
    EXPECT_EQ(faces[0].material, faces[1].material);
    EXPECT_EQ(faces[2].material, known);
    EXPECT_EQ(Rend::ShaderLibrary::instance().find("new"), faces[0].material);
    EXPECT_EQ(Rend::ShaderLibrary::instance().getShaders().size(), 2u);
    EXPECT_EQ(mesh->getBatches()[0].getShader(), nullptr);
    EXPECT_EQ(mesh->getBatches()[1].getShader(), known);
    EXPECT_EQ(mesh->getBatches()[2].getShader(), faces[0].material);
    EXPECT_EQ(mesh->getBatches()[2].getCount(), 0u);
}

TEST_F(MeshLibraryTest, DamagedFilesGiveNoMesh)
{
    const std::string whole = Example::mshFile(twoFaces());
    // The count follows the 16-character header; the face count follows the 4-byte vertex count
    // and four vertices of 32 bytes each: 16 + 4 + 128 = 148.
    const size_t vertexCountAt = 16;
    const size_t faceCountAt = vertexCountAt + 4 + 4 * 32;
    // Overwrites the four count bytes least significant first.
    auto withCount = [&](size_t at, uint32_t count) {
        std::string bytes = whole;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(count >> (8 * i));
        return bytes;
    };
    MshMesh badFace = twoFaces();
    badFace.faces[1].indices[1] = 4;
    MshMesh badBatch = twoFaces();
    badBatch.batches[0].indices[0] = 4;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no bytes", ""},
        {"other version", "MESH version 1.1" + whole.substr(16)},
        {"magic only", whole.substr(0, 16)},
        {"truncated in a vertex", whole.substr(0, 16 + 4 + 40)},
        {"truncated in a material name", whole.substr(0, faceCountAt + 4 + 30)},
        {"truncated in the last index", whole.substr(0, whole.size() - 1)},
        {"vertex count beyond the data", withCount(vertexCountAt, 5)},
        {"huge vertex count", withCount(vertexCountAt, 0xFFFFFFFF)},
        {"huge face count", withCount(faceCountAt, 0x7FFFFFFF)},
        {"face index out of range", Example::mshFile(badFace)},
        {"batch index out of range", Example::mshFile(badBatch)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(library.load(*meshResource("bad.msh", c.bytes))) << c.name;
    // None of the damaged files added a mesh under "bad.msh".
    EXPECT_TRUE(library.getMeshes().empty());

    // Trailing bytes are ignored.
    EXPECT_TRUE(library.load(*meshResource("long.msh", whole + "trailing")));
}

TEST_F(MeshLibraryTest, AnEmptyFileGivesAnEmptyMeshThatIsAdded)
{
    // A file with no vertices still loads and is added; its bounds radius is 1, unlike the 0 of a
    // LightWave object made of a single point below.
    auto mesh = library.load(*meshResource("empty.msh", Example::mshFile({})));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getFlags(), 11);
    EXPECT_EQ(mesh->getVertexCount(), 0u);
    EXPECT_EQ(mesh->getBounds().getRadius(), 1.0f);
    EXPECT_EQ(library.find("empty.msh"), mesh);
}

// A quad and a triangle of surface "skin" mapped by "uv" (point 4 missing
// from it), the quad's corner at point 2 with a discontinuous entry, and a
// two-point polygon without surface.
std::string mappedObject(uint16_t dimension, bool withEntries)
{
    using Entry = Example::LwoWriter::MapEntry;
    // One entry per mapped point; point 4 has none. With dimension 1 each entry keeps only its
    // first value.
    std::vector<Entry> map = {{0, {0, 0.25f}}, {1, {1, 0.25f}}, {2, {1, 1}}, {3, {0, 1}}};
    if (dimension == 1)
        for (Entry& entry : map)
            entry.values.resize(1);
    Example::LwoWriter lwo;
    // Five points; polygon tags give tag 0 ("skin") to the quad and the triangle only, so the
    // two-point polygon has no surface.
    lwo.tags({"skin"}).layer(0).points({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {3, 0.5f, 0}});
    lwo.polygons({{0, 1, 2, 3}, {1, 4, 2}, {0, 4}}).polygonTags("SURF", {{0, 0}, {1, 0}});
    lwo.vertexMap("TXUV", dimension, "uv", withEntries ? map : std::vector<Entry>{});
    // Polygon 0 gets its own coordinate (0.5, 0.5) at point 2.
    lwo.discontinuousMap("TXUV", 2, "uv", {{2, 0, {0.5f, 0.5f}}});
    return lwo.surface("skin", Example::imageBlock(5, 0, {}, {1, 1, 1}, "uv")).bytes();
}

TEST_F(MeshLibraryTest, LightWaveObjectsAsMeshes)
{
    auto mesh = library.load(*meshResource("skin.lwo", mappedObject(2, true)));
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getFlags(), 11);
    // Mapped v is stored as 1 - v: 0.25 becomes 0.75 and 1 becomes 0, unlike the .msh loader;
    // index 5 is the extra vertex made for the discontinuous entry, keeping its (0.5, 0.5).
    const std::vector<std::pair<float, float>> coordinates = {
        {0, 0.75f}, {1, 0.75f}, {1, 0}, {0, 0}, {0, 0.75f}, {0.5f, 0.5f}};
    ASSERT_EQ(mesh->getVertexCount(), coordinates.size());
    for (uint32_t i = 0; i < coordinates.size(); ++i) {
        const SG::Vertex& v = mesh->getVertex(i);
        EXPECT_EQ(std::make_pair(v.texCoord.x, v.texCoord.y), coordinates[i]) << i;
        EXPECT_EQ(v.normal.z, 1.0f) << i;
    }
    EXPECT_EQ(mesh->getVertex(5).position.x, 2.0f); // a copy of point 2
    // The quad's two triangles share the one vertex made for the entry; the
    // two-point polygon makes no face.
    std::vector<std::array<uint32_t, 3>> faces;
    for (const SG::Face& face : mesh->getFaces())
        faces.push_back({face.indices[0], face.indices[1], face.indices[2]});
    // The quad (0, 1, 2, 3) splits into (0, 1, 2) and (0, 2, 3), with vertex 5 standing in for
    // point 2 in both.
    EXPECT_EQ(faces, (std::vector<std::array<uint32_t, 3>>{{0, 1, 5}, {0, 5, 3}, {1, 4, 2}}));
    // Here the plane is computed from positions: the triangle lies in z = 0, so c is 1.
    EXPECT_EQ(mesh->getFaces()[2].plane.c, 1.0f);
    const auto skin = Rend::ShaderLibrary::instance().find("skin");
    ASSERT_TRUE(skin);
    EXPECT_EQ(mesh->getFaces()[0].material, skin);
    EXPECT_TRUE(Rend::ShaderLibrary::instance().find("")); // for the polygon without surface
    ASSERT_EQ(mesh->getBatches().size(), 1u);
    // One batch holds all three triangles of "skin": 9 indices.
    EXPECT_EQ(mesh->getBatches()[0].getCount(), 9u);
    // Points span x from 0 to 3, so the centre is at 1.5.
    EXPECT_FLOAT_EQ(mesh->getBounds().getCenter().x, 1.5f);

    // A bound map with no entries, or with one value per entry, gives (0, 0).
    for (const auto& [dimension, entries] : {std::pair{uint16_t(2), false}, std::pair{uint16_t(1), true}}) {
        library.clear();
        auto flat = library.load(*meshResource("flat.lwo", mappedObject(dimension, entries)));
        ASSERT_TRUE(flat);
        EXPECT_EQ(flat->getFlags(), 11);
        // Texture coordinates of mapped points fall to (0, 0) in both cases, with no 1 - v
        // applied.
        EXPECT_EQ(flat->getVertex(0).texCoord.x, 0.0f);
        EXPECT_EQ(flat->getVertex(0).texCoord.y, 0.0f);
        EXPECT_EQ(flat->getVertex(5).texCoord.y, 0.5f); // the entry's own coordinate
    }
}

TEST_F(MeshLibraryTest, LightWaveObjectWithoutMapsAndWithoutFaces)
{
    const std::string plain = Example::LwoWriter().layer(0).points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}).polygons({{0, 1, 2, 3}}).bytes();
    auto mesh = library.load(*meshResource("plain.lwo", plain));
    ASSERT_TRUE(mesh);
    // Without a vertex map the flags read 9, not the 11 of a mapped object.
    EXPECT_EQ(mesh->getFlags(), 9);
    // The quad is split into two triangles.
    EXPECT_EQ(mesh->getFaces().size(), 2u);
    EXPECT_EQ(mesh->getVertex(2).texCoord.x, 0.0f);
    ASSERT_EQ(mesh->getBatches().size(), 1u);
    // Faces without a surface share the shader named by the empty string.
    EXPECT_EQ(mesh->getBatches()[0].getShader()->getName(), "");

    auto empty = library.load(*meshResource("points.lwo", Example::LwoWriter().layer(0).points({{1, 2, 3}}).bytes()));
    ASSERT_TRUE(empty);
    // A single point and no polygons: no faces, no batches, and a bounds radius of 0.
    EXPECT_TRUE(empty->getFaces().empty());
    EXPECT_TRUE(empty->getBatches().empty());
    EXPECT_EQ(empty->getBounds().getRadius(), 0.0f);
}

} // namespace
