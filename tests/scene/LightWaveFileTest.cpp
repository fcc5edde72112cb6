// Real LightWave objects (the assimp test models) loaded as meshes and
// compared with assimp's own import of the same files. Assimp turns the
// object into its right-handed frame, (x, y, -z), and keeps the file's (u, v);
// a mesh keeps the positions as stored and takes (u, 1 - v).
#include "render/ShaderLibrary.h"
#include "scene/LWO.h"
#include "scene/MeshLibrary.h"
#include "scene/MeshResource.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// All model files these tests read sit under this directory; the other two paths join onto it, so
// a file named in a case below is found at kLWO2 / name or kMapping / name.
const std::filesystem::path kModels = "/usr/share/assimp/models";
const std::filesystem::path kLWO2 = kModels / "LWO/LWO2";
const std::filesystem::path kMapping = kLWO2 / "MappingModes";

// Reads the whole file as raw bytes. A file that will not open records a failure through EXPECT
// rather than ASSERT, so the function still returns a string. The loader's null result and the
// callers' own ASSERTs then stop that case.
std::string bytesOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using LayerList = std::unique_ptr<LWO::Layer, decltype(&LWO::freeObject)>;

// Parses the file into the LWO layer structure without building a mesh, so tests can look at
// vertex maps, surfaces and clips. The deleter is LWO::freeObject, so the result is released when
// the LayerList leaves scope. The tests treat a null pointer as a failed parse.
LayerList loadLayers(const std::filesystem::path& path)
{
    const std::string bytes = bytesOf(path);
    return LayerList(LWO::loadObject("x", bytes.data(), static_cast<uint32_t>(bytes.size())), &LWO::freeObject);
}

// Loads through the MeshLibrary singleton, as a scene would. The name takes the stem plus ".lwo",
// so a file with no extension also reaches the LightWave loader: "formatDetection" becomes
// "formatDetection.lwo". Files that no loader accepts give a null Ref, and KnownDifferences relies
// on that for LWOB and empty files.
Core::Ref<SG::Mesh> loadMesh(const std::filesystem::path& path)
{
    Core::Ref<SG::MeshResource> resource(new SG::MeshResource);
    // The extension picks the loader.
    resource->setName(path.stem().string() + ".lwo");
    const std::string bytes = bytesOf(path);
    resource->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return SG::MeshLibrary::instance().load(*resource);
}

// A corner: position and texture coordinate in the mesh's terms.
using Corner = std::array<float, 5>;

// count is the number of faces. corners holds every face's corners in turn. The count is kept
// apart because the comparisons work on distinct corners, not on the length of the list.
struct Triangles {
    size_t count = 0;
    std::vector<Corner> corners;
};

// The mesh already stores positions and texture coordinates in the mesh's terms, so each corner is
// copied as it stands, looked up through the face's index into the vertex array.
Triangles trianglesOf(const SG::Mesh& mesh)
{
    Triangles t;
    for (const SG::Face& face : mesh.getFaces()) {
        ++t.count;
        for (uint32_t i : face.indices) {
            const SG::Vertex& v = mesh.getVertices()[i];
            t.corners.push_back({v.position.x, v.position.y, v.position.z, v.texCoord.x, v.texCoord.y});
        }
    }
    return t;
}

// Assimp's triangles of every mesh, or of the first mesh only (the first
// layer of the hierarchy), turned into the mesh's terms.
Triangles importedTriangles(const aiScene& scene, bool firstMeshOnly)
{
    Triangles t;
    // With firstMeshOnly the loop runs exactly once, so the scene must hold at least one mesh.
    for (unsigned m = 0; m < (firstMeshOnly ? 1 : scene.mNumMeshes); ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            ++t.count;
            for (unsigned k = 0; k < mesh.mFaces[f].mNumIndices; ++k) {
                const unsigned i = mesh.mFaces[f].mIndices[k];
                const aiVector3D& p = mesh.mVertices[i];
                // A mesh with no first UV channel stands in (0, 1), which the flip below turns
                // into (0, 0).
                const aiVector3D uv = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][i] : aiVector3D(0, 1, 0);
                // This undoes assimp's frame and v flip. Assimp position (1, 2, -3) with uv (0.25,
                // 0.75) becomes the corner (1, 2, 3, 0.25, 0.25).
                t.corners.push_back({p.x, p.y, -p.z, uv.x, 1.0f - uv.y});
            }
        }
    }
    return t;
}

// Compares field by field and fails on the first gap larger than the tolerance. A gap exactly
// equal to the tolerance still counts as near.
bool near(const Corner& a, const Corner& b, int fields, float tolerance)
{
    for (int i = 0; i < fields; ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return false;
    return true;
}

// The distinct corners, two corners within the tolerance counting as one;
// only the first `fields` values count (3: positions only).
std::vector<Corner> distinct(std::vector<Corner> corners, int fields, float tolerance)
{
    // The ignored fields are zeroed so they neither split one position into two entries nor change
    // the sort order of equal positions.
    for (Corner& c : corners)
        std::fill(c.begin() + fields, c.end(), 0.0f);
    // std::array sorts lexicographically, x first, so the kept list grows in nondecreasing x.
    std::sort(corners.begin(), corners.end());
    std::vector<Corner> kept;
    for (const Corner& c : corners) {
        // Sorted by x: only kept corners within the tolerance in x can match.
        auto it = kept.rbegin();
        // The loop walks back from the newest kept corner while it stays within the x window and
        // does not match. It stops on a match, on leaving the window, or at the start of the list.
        // Example with tolerance 1e-5: kept x values are 0 and 0.5, and the new x is 0.5000001
        // with a different y. The 0.5 entry is not near, and the 0 entry is 0.5 away in x, so the
        // loop leaves the window.
        while (it != kept.rend() && c[0] - (*it)[0] <= tolerance && !near(c, *it, fields, tolerance))
            ++it;
        // The corner is added only when the walk found no match: it ran off the list or out of the
        // x window.
        if (it == kept.rend() || c[0] - (*it)[0] > tolerance)
            kept.push_back(c);
    }
    return kept;
}

// Every distinct corner of each has one within the tolerance in the other.
void expectSameCorners(const Triangles& ours, const Triangles& theirs, int fields, size_t expectedCount = 0)
{
    // One tolerance serves both file units and texture coordinates.
    const float tolerance = 1e-5f;
    const auto a = distinct(ours.corners, fields, tolerance);
    const auto b = distinct(theirs.corners, fields, tolerance);
    EXPECT_EQ(a.size(), b.size());
    // An expected count of 0 means unknown, and that check is skipped.
    if (expectedCount) {
        EXPECT_EQ(a.size(), expectedCount);
    }
    // The check runs in both directions, so a corner present on only one side fails whichever side
    // it is on.
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        size_t unmatched = 0;
        for (const Corner& c : *from)
            unmatched += std::none_of(to->begin(), to->end(), [&](const Corner& d) { return near(c, d, fields, tolerance); });
        EXPECT_EQ(unmatched, 0u);
    }
}

class LightWaveFileTest : public ::testing::Test {
protected:
    // The library keeps meshes by name, so clearing it makes each test load its files afresh
    // instead of finding an earlier test's mesh.
    void SetUp() override { SG::MeshLibrary::instance().clear(); }
    void TearDown() override
    {
        SG::MeshLibrary::instance().clear();
        // The shader library is destroyed as well, so no test sees shaders left by another.
        Rend::ShaderLibrary::destroy();
    }

    // Triangulation is the default so that assimp's faces line up with the mesh's triangles. The
    // scene belongs to the importer and stays valid only until the next ReadFile on it or until
    // the fixture goes.
    const aiScene* import(const std::filesystem::path& path, unsigned flags = aiProcess_Triangulate)
    {
        const aiScene* scene = importer.ReadFile(path.string(), flags);
        EXPECT_TRUE(scene) << path << ": " << importer.GetErrorString();
        return scene;
    }

    Assimp::Importer importer;
};

TEST_F(LightWaveFileTest, PositionsAndCoordinatesAsTheImporterReadsThem)
{
    const struct {
        std::filesystem::path file;
        bool firstMeshOnly;
        // A value of 0 skips the distinct-pair count in expectSameCorners.
        size_t pairs; // distinct position and coordinate pairs, when known
        size_t triangles;
    } cases[] = {
        {kLWO2 / "boxuv.lwo", false, 0, 12},
        {kLWO2 / "box_2uv_1unused.lwo", false, 0, 12},
        {kLWO2 / "uvtest.lwo", false, 0, 32},
        {kMapping / "earth_uv_cylindrical_y.lwo", false, 277, 528},
        {kLWO2 / "hierarchy.lwo", true, 8, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename());
        auto mesh = loadMesh(c.file);
        ASSERT_TRUE(mesh);
        const aiScene* scene = import(c.file);
        ASSERT_TRUE(scene);
        const Triangles ours = trianglesOf(*mesh);
        const Triangles theirs = importedTriangles(*scene, c.firstMeshOnly);
        // Both sides must match the file's known triangle count, not only each other, so the two
        // loaders cannot agree on a wrong number.
        EXPECT_EQ(ours.count, c.triangles);
        EXPECT_EQ(theirs.count, c.triangles);
        // Five fields compare positions and texture coordinates together.
        expectSameCorners(ours, theirs, 5, c.pairs);
    }
}

} // namespace

namespace {

// These objects are compared on positions only (three fields) and on equal triangle counts, with
// no fixed figures except the one pinned at the end.
TEST_F(LightWaveFileTest, TrianglesAndPositionsOfTheOtherObjects)
{
    const std::filesystem::path files[] = {
        kLWO2 / "UglyVertexColors.lwo",
        kLWO2 / "ModoExport_vertNormals.lwo",
        kLWO2 / "box_2vc_1unused.lwo",
        kLWO2 / "concave_polygon.lwo",
        kLWO2 / "formatDetection",
        kLWO2 / "sphere_with_gradient.lwo",
        kLWO2 / "sphere_with_mat_gloss_10pc.lwo",
        kLWO2 / "transparency.lwo",
        kLWO2 / "hierarchy_smoothed.lwo",
        kLWO2 / "shader_test/CellShader.lwo",
        kLWO2 / "shader_test/SuperCellShader.lwo",
        kLWO2 / "shader_test/fastFresnel.lwo",
        kLWO2 / "shader_test/realFresnel.lwo",
        kMapping / "earth_cylindrical_x.lwo",
        kMapping / "earth_planar_y.lwo",
        kMapping / "earth_spherical_z_wrap_22.lwo",
        kModels / "LWS/simple_cube.lwo",
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename());
        auto mesh = loadMesh(file);
        ASSERT_TRUE(mesh);
        const aiScene* scene = import(file);
        ASSERT_TRUE(scene);
        const Triangles ours = trianglesOf(*mesh);
        // Only the first layer of this hierarchy is loaded as the mesh, so assimp's other meshes
        // are left out here too.
        const Triangles theirs = importedTriangles(*scene, file.filename() == "hierarchy_smoothed.lwo");
        EXPECT_EQ(ours.count, theirs.count);
        expectSameCorners(ours, theirs, 3);
    }
    // One count is pinned to a number so that a shared mistake by both loaders would still show.
    EXPECT_EQ(trianglesOf(*loadMesh(kLWO2 / "UglyVertexColors.lwo")).count, 3202u);
}

TEST_F(LightWaveFileTest, KnownDifferences)
{
    // Self-intersecting and non-planar polygons: fans here, assimp cuts its
    // own way and leaves points out.
    const struct {
        const char* file;
        // Triangle counts from this mesh and from assimp, which differ on these files.
        size_t ours, theirs;
    } cut[] = {{"concave_self_intersecting.lwo", 12, 9}, {"nonplanar_polygon.lwo", 16, 11}};
    for (const auto& c : cut) {
        SCOPED_TRACE(c.file);
        auto mesh = loadMesh(kLWO2 / c.file);
        ASSERT_TRUE(mesh);
        const aiScene* scene = import(kLWO2 / c.file);
        ASSERT_TRUE(scene);
        const Triangles ours = trianglesOf(*mesh);
        const Triangles theirs = importedTriangles(*scene, false);
        EXPECT_EQ(ours.count, c.ours);
        EXPECT_EQ(theirs.count, c.theirs);
        // The check runs one way only: every point assimp kept must be among ours, while our fans
        // may use points that assimp left out.
        const auto points = distinct(ours.corners, 3, 1e-5f);
        for (const Corner& corner : distinct(theirs.corners, 3, 1e-5f))
            EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const Corner& p) { return near(p, corner, 3, 1e-5f); }));
    }

    // Subdivision patches are skipped: points but no faces.
    auto patches = loadMesh(kLWO2 / "Subdivision.lwo");
    ASSERT_TRUE(patches);
    // All 26 points are kept even though no face is made from the patches, while assimp turns the
    // same file into 48 triangles.
    EXPECT_EQ(patches->getVertexCount(), 26u);
    EXPECT_TRUE(patches->getFaces().empty());
    const aiScene* scene = import(kLWO2 / "Subdivision.lwo");
    ASSERT_TRUE(scene);
    EXPECT_EQ(importedTriangles(*scene, false).count, 48u);

    // LWOB objects and an empty file give no mesh.
    for (const char* file : {"LWO/LWOB/ConcavePolygon.lwo", "LWO/LWOB/sphere_with_mat_gloss_10pc.lwo",
             "LWO/LWOB/MappingModes/bluewithcylindrictexz.lwo", "invalid/empty.lwo"})
        EXPECT_FALSE(loadMesh(kModels / file)) << file;
}

} // namespace

namespace {

// The point of the layer at assimp's vertex position, or -1.
int32_t pointAt(const LWO::Layer& layer, const aiVector3D& p)
{
    // A linear search in which the first point within 1e-5 wins, so of two points at one position
    // the lower index is returned. z is compared through a sum because assimp stores -z: a stored
    // z of 3 matches assimp's -3.
    for (uint32_t k = 0; k < layer.points.count(); ++k) {
        const Math::Vector3& q = layer.points.positions[k];
        if (std::abs(q.x - p.x) < 1e-5f && std::abs(q.y - p.y) < 1e-5f && std::abs(q.z + p.z) < 1e-5f)
            return static_cast<int32_t>(k);
    }
    return -1;
}

// The projection maps against assimp's own mapping of the same surface.
// Assimp maps in its mirrored frame, so a planar coordinate taken from z is
// 1 - w there; cylinders agree in u only up to whole turns, and not on the
// axis, where the heading has no value.
TEST_F(LightWaveFileTest, ProjectionMapsAgainstTheImportersMapping)
{
    // mirrorU and mirrorV compare against 1 minus assimp's value. wrapU compares u modulo whole
    // turns and skips vertices on the axis. compared pins how many assimp vertices were left after
    // that skip.
    const struct {
        const char* file;
        const char* map;
        bool mirrorU, mirrorV, wrapU;
        size_t compared; // assimp vertices off the axis
    } cases[] = {
        {"earth_planar_x.lwo", "planar_uv_1", true, false, false, 1104},
        {"earth_planar_y.lwo", "planar_uv_1", false, true, false, 1104},
        {"earth_planar_z.lwo", "planar_uv_1", false, false, false, 1104},
        {"earth_cylindrical_x.lwo", "cylinder_uv_1", false, false, true, 1096},
        {"earth_cylindrical_y.lwo", "cylinder_uv_1", false, false, true, 1056},
        {"earth_cylindrical_z.lwo", "cylinder_uv_1", false, false, true, 1096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const LayerList layer = loadLayers(kMapping / c.file);
        ASSERT_TRUE(layer);
        // The file carries a projection and no UV map of its own, and one vertex map must still
        // exist, with its name checked below.
        ASSERT_EQ(layer->vertexMaps.size(), 1u);
        const LWO::VertexMap& map = *layer->vertexMaps[0];
        EXPECT_EQ(map.name, c.map);
        // The first polygon must point at that very map object, not a copy.
        EXPECT_EQ(layer->polygons[0].vertexMap, &map);
        // The centre and axis come from the first block of the first surface, the one carrying the
        // projection.
        const LWO::Block& block = layer->surfaces[0]->blocks[0];
        const Math::Vector3& centre = block.textureMap.centre.value;
        const int axis = block.imageMap.axis;

        // GenUVCoords makes assimp compute its own coordinates from the same projection.
        const aiScene* scene = import(kMapping / c.file, aiProcess_Triangulate | aiProcess_GenUVCoords);
        ASSERT_TRUE(scene);
        const aiMesh& mesh = *scene->mMeshes[0];
        ASSERT_TRUE(mesh.HasTextureCoords(0));
        size_t compared = 0;
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
            const int32_t point = pointAt(*layer, mesh.mVertices[i]);
            ASSERT_GE(point, 0);
            // Map values are stored two per point, u then v, so point k's pair sits at 2k and
            // 2k+1.
            const Math::Vector3 d = layer->points.positions[point] - centre;
            // Each row holds the two offsets across one projection axis. For axis 0 (x) they are
            // the y and z offsets from the centre.
            const float across[3][2] = {{d.y, d.z}, {d.x, d.z}, {d.x, d.y}};
            // On the cylinder's axis both cross offsets are zero and the heading is undefined, so
            // that vertex is skipped.
            if (c.wrapU && std::abs(across[axis][0]) < 1e-5f && std::abs(across[axis][1]) < 1e-5f)
                continue;
            ++compared;
            const aiVector3D& theirs = mesh.mTextureCoords[0][i];
            float du = map.values[2 * point] - (c.mirrorU ? 1.0f - theirs.x : theirs.x);
            if (c.wrapU)
                du -= std::round(du);
            EXPECT_NEAR(du, 0.0f, 1e-5f) << "vertex " << i;
            // v is compared without wrapping, only mirrored where the case asks.
            EXPECT_NEAR(map.values[2 * point + 1], c.mirrorV ? 1.0f - theirs.y : theirs.y, 1e-5f) << "vertex " << i;
        }
        EXPECT_EQ(compared, c.compared);
    }
}

TEST_F(LightWaveFileTest, SpheresAndReadyMadeMaps)
{
    for (const char* file : {"earth_spherical_x.lwo", "earth_spherical_y.lwo", "earth_spherical_z.lwo"}) {
        const LayerList layer = loadLayers(kMapping / file);
        ASSERT_TRUE(layer);
        ASSERT_EQ(layer->vertexMaps.size(), 1u) << file;
        EXPECT_EQ(layer->vertexMaps[0]->name, "sphere_uv_1") << file;
        EXPECT_EQ(layer->polygons[0].vertexMap, layer->vertexMaps[0].get()) << file;
        // Every stored value, u and v alike, must lie in [0, 1].
        for (float value : layer->vertexMaps[0]->values) {
            EXPECT_GE(value, 0.0f) << file;
            EXPECT_LE(value, 1.0f) << file;
        }
    }
    // A UV map of the file's own: no projection map.
    const LayerList uv = loadLayers(kMapping / "earth_uv_cylindrical_y.lwo");
    ASSERT_TRUE(uv);
    ASSERT_EQ(uv->vertexMaps.size(), 1u);
    EXPECT_EQ(uv->vertexMaps[0]->name, "TextureUVMap");
    EXPECT_EQ(uv->polygons[0].vertexMap, uv->vertexMaps[0].get());
}

TEST_F(LightWaveFileTest, ClipsAndOutwardNormals)
{
    for (const auto& entry : std::filesystem::directory_iterator(kMapping)) {
        if (entry.path().extension() != ".lwo")
            continue;
        const LayerList layer = loadLayers(entry.path());
        ASSERT_TRUE(layer);
        ASSERT_EQ(layer->clips.size(), 1u);
        // The test goes by name: earth_uv_cylindrical_y.lwo contains "cylindrical" and so expects
        // earthCylindric.jpg.
        const bool cylindric = entry.path().filename().string().find("cylindrical") != std::string::npos;
        EXPECT_EQ(layer->clips[0].fileName, cylindric ? "earthCylindric.jpg" : "earthSpherical.jpg") << entry.path();
    }
    auto earth = loadMesh(kMapping / "earth_planar_x.lwo");
    ASSERT_TRUE(earth);
    // The bounds' centre serves as the object's inside point.
    const Math::Vector3& centre = earth->getBounds().getCenter();
    for (const SG::Vertex& v : earth->getVertices())
        EXPECT_GT(v.normal.dot(v.position - centre), 0.0f);
    for (const SG::Face& face : earth->getFaces()) {
        const Math::Vector3& p = earth->getVertices()[face.indices[0]].position;
        // The plane's (a, b, c) is taken as the face normal and tested against the face's first
        // corner.
        const Math::Vector3 normal{face.plane.a, face.plane.b, face.plane.c};
        EXPECT_GT(normal.dot(p - centre), 0.0f);
    }
}

// Edges of closed objects: V - E + F = 2; the box with a face of its own per
// side has every side's outline on the border.
TEST_F(LightWaveFileTest, EdgesOfRealObjects)
{
    const struct {
        std::filesystem::path file;
        size_t vertices, edges, faces, border;
    } cases[] = {
        {kModels / "LWS/simple_cube.lwo", 8, 18, 12, 0},
        {kMapping / "earth_planar_x.lwo", 266, 792, 528, 0},
        {kLWO2 / "boxuv.lwo", 24, 30, 12, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename());
        auto mesh = loadMesh(c.file);
        ASSERT_TRUE(mesh);
        // Edges exist only after buildEdges, so it must come before getEdges.
        mesh->buildEdges();
        EXPECT_EQ(mesh->getVertexCount(), c.vertices);
        EXPECT_EQ(mesh->getEdges().size(), c.edges);
        EXPECT_EQ(mesh->getFaces().size(), c.faces);
        const auto border = std::count_if(mesh->getEdges().begin(), mesh->getEdges().end(),
            [](const SG::Edge& e) { return e.secondFace < 0; });
        EXPECT_EQ(size_t(border), c.border);
        if (c.border == 0) {
            // Euler's formula is checked only for closed objects. For the cube, 8 - 18 + 12 = 2,
            // and for the planar earth, 266 - 792 + 528 = 2.
            EXPECT_EQ(int(c.vertices) - int(c.edges) + int(c.faces), 2);
        }
    }
}

} // namespace
