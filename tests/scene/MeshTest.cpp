// Mesh records and derived geometry: planes, normals, edges and adjacency,
// tangents, bounds, batches and the line test.
#include "render/States.h"
#include "scene/Mesh.h"
#include "support/ByteWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <sstream>

namespace {

using Core::Ref;
using Math::Vector3;
using Triangle = std::array<uint32_t, 3>;

// Builds a mesh whose vertices have a zero normal and a texture coordinate equal to the position's
// x and y. Each triangle becomes one face. When materials are given, face i takes materials[i], so
// the vector then needs one entry per triangle.
Ref<SG::Mesh> meshOf(const std::vector<Vector3>& points, const std::vector<Triangle>& triangles,
    const std::vector<Ref<Rend::Shader>>& materials = {})
{
    std::vector<SG::Vertex> vertices;
    for (const Vector3& p : points)
        vertices.push_back({p, {}, {p.x, p.y}});
    std::vector<SG::Face> faces;
    for (size_t i = 0; i < triangles.size(); ++i) {
        SG::Face face;
        std::copy(triangles[i].begin(), triangles[i].end(), face.indices);
        face.material = materials.empty() ? nullptr : materials[i];
        faces.push_back(face);
    }
    return Ref<SG::Mesh>(new SG::Mesh(vertices, faces));
}

// Compares each component separately with an absolute tolerance. The default 1e-6 suits exact
// cases; the tangent test passes 1e-5.
void expectNear(const Vector3& actual, const Vector3& expected, const std::string& what, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(Mesh, NewMeshAndItsRecord)
{
    SG::Mesh mesh;
    EXPECT_EQ(mesh.getFlags(), 9);
    expectNear(mesh.getBounds().getCenter(), {0, 0, 0}, "centre");
    EXPECT_EQ(mesh.getBounds().getRadius(), 1.0f);
    EXPECT_EQ(meshOf({}, {})->getFlags(), 9);

    // Name and flags, nothing else.
    mesh.setName("ship.lwo");
    mesh.setFlags(0x1234);
    std::ostringstream out;
    mesh.write(out);
    // The record holds the name string followed by the flags as a 16-bit value; 0x1234 fits, so it
    // reads back unchanged.
    EXPECT_EQ(out.str(), TestSupport::ByteWriter().str("ship.lwo").u16(0x1234).data());
    SG::Mesh copy;
    std::istringstream in(out.str());
    copy.read(in);
    EXPECT_EQ(copy.getName(), "ship.lwo");
    EXPECT_EQ(copy.getFlags(), 0x1234);
    // A prefix of the record must make read throw std::runtime_error rather than keep partial
    // fields.
    std::istringstream cut(out.str().substr(0, 10));
    EXPECT_THROW(copy.read(cut), std::runtime_error);
}

TEST(Mesh, PlanesAreasAndAreaWeightedNormals)
{
    auto one = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    one->setFlags(0);
    one->computeFacePlanes();
    one->computeVertexNormals();
    const SG::Face& face = one->getFaces()[0];
    // Corners 0, 1, 2 run counter-clockwise in the xy-plane: (1,0,0)×(0,1,0) = (0,0,1). The plane
    // passes through the origin, so d = 0, and the area is half the cross product's length, 0.5.
    expectNear({face.plane.a, face.plane.b, face.plane.c}, {0, 0, 1}, "plane");
    EXPECT_EQ(face.plane.d, 0.0f);
    EXPECT_FLOAT_EQ(face.area, 0.5f);
    EXPECT_EQ(one->getFlags(), SG::Mesh::Normals);
    for (uint32_t i = 0; i < 3; ++i)
        expectNear(one->getVertex(i).normal, {0, 0, 1}, "normal");

    // Vertex 0 is shared by a face of area 2 facing +z and one of area 1 facing +x.
    auto shared = meshOf({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 1, 0}, {0, 0, 2}}, {{0, 1, 2}, {0, 3, 4}});
    shared->computeFacePlanes();
    // Face 0 has legs of length 2, so its area is 2. Face 1 spans (0,1,0) and (0,0,2), whose cross
    // product (2,0,0) faces +x with area 1.
    EXPECT_FLOAT_EQ(shared->getFaces()[0].area, 2.0f);
    EXPECT_FLOAT_EQ(shared->getFaces()[1].area, 1.0f);
    shared->computeVertexNormals();
    // The normal at vertex 0 is the area-weighted sum 2·(0,0,1) + 1·(1,0,0) = (1,0,2). Normalised
    // by √5, that gives (1/√5, 0, 2/√5). Vertex 4 belongs only to face 1, so it gets +x.
    const float s = 1.0f / std::sqrt(5.0f);
    expectNear(shared->getVertex(0).normal, {s, 0, 2 * s}, "shared normal");
    expectNear(shared->getVertex(4).normal, {1, 0, 0}, "unshared normal");
}

TEST(Mesh, EdgesAndAdjacency)
{
    // Two faces sharing the edge 1-2, and a third face on that edge.
    auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 1}}, {{0, 1, 2}, {2, 1, 3}});
    // Edges are numbered in face order. Face 0 adds 0-1 (0), 1-2 (1) and 2-0 (2). Face 1 (2,1,3)
    // reuses 1-2 as edge 1, then adds 1-3 (3) and 3-2 (4), five in all.
    mesh->buildEdges();
    EXPECT_TRUE(mesh->getFlags() & SG::Mesh::EdgesBuilt);
    ASSERT_EQ(mesh->getEdges().size(), 5u);
    const auto& adjacency = mesh->getFaceAdjacency();
    ASSERT_EQ(adjacency.size(), 2u);
    // Slot k of a face's adjacency is the edge from corner k to corner k+1, with the face across
    // it as the neighbour, or -1 where no other face shares the edge.
    EXPECT_EQ(std::vector<int32_t>(adjacency[0].edges, adjacency[0].edges + 3), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(std::vector<int32_t>(adjacency[0].neighbours, adjacency[0].neighbours + 3), (std::vector<int32_t>{-1, 1, -1}));
    EXPECT_EQ(std::vector<int32_t>(adjacency[1].edges, adjacency[1].edges + 3), (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(std::vector<int32_t>(adjacency[1].neighbours, adjacency[1].neighbours + 3), (std::vector<int32_t>{0, -1, -1}));
    // The lookup ignores endpoint order, and a pair that is no edge gives -1.
    EXPECT_EQ(mesh->findEdge(1, 2), 1);
    EXPECT_EQ(mesh->findEdge(2, 1), 1);
    EXPECT_EQ(mesh->findEdge(0, 3), -1);

    // Appends a copy of face 0 and changes it to (4,1,2). It adds the new edges 4-1 and 2-4 and
    // reuses 1-2, giving 7 edges after a rebuild from scratch.
    mesh->getFaces().push_back(mesh->getFaces()[0]);
    mesh->getFaces()[2].indices[0] = 4;
    mesh->buildEdges(); // rebuilt, not appended
    ASSERT_EQ(mesh->getEdges().size(), 7u);
    EXPECT_EQ(mesh->getEdges()[1].firstFace, 0);
    // Edge 1 now touches faces 0, 1 and 2. firstFace stays 0, and each later face overwrites
    // secondFace. Face 1 is no longer on the edge's record, yet it still gets 0 as its neighbour
    // there.
    EXPECT_EQ(mesh->getEdges()[1].secondFace, 2); // a third face keeps only the last
    EXPECT_EQ(mesh->getFaceAdjacency()[1].neighbours[0], 0);
}

// The edge list as a scan of the edges built so far finds it, face by face.
std::vector<SG::Edge> scannedEdges(const SG::Mesh& mesh)
{
    // Reference result built by linear search. A face's edge k→k+1 matches an existing edge when
    // each stored endpoint equals either a or b. If nothing matches, a new edge is stored in this
    // face's orientation with secondFace -1; otherwise this face overwrites secondFace.
    std::vector<SG::Edge> edges;
    for (size_t f = 0; f < mesh.getFaces().size(); ++f)
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = mesh.getFaces()[f].indices[k];
            const uint32_t b = mesh.getFaces()[f].indices[(k + 1) % 3];
            auto it = std::find_if(edges.begin(), edges.end(), [&](const SG::Edge& e) {
                // The match is not symmetric. Stored (1,1) matches the pair (1,2), but stored
                // (1,2) does not match the pair (1,1).
                return (e.a == a || e.a == b) && (e.b == a || e.b == b);
            });
            if (it == edges.end())
                edges.push_back({a, b, int32_t(f), -1});
            else
                it->secondFace = int32_t(f);
        }
    return edges;
}

TEST(Mesh, EdgesOfDegenerateFacesAsTheScanFindsThem)
{
    // Few vertices and repeated corners: edges (a, a) also match any pair holding a.
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> corner(0, 4);
    // 200 rounds of 1 to 12 triangles, with corners drawn from only five indices, so repeated
    // corners and shared edges are frequent. The fixed seed makes any failing round reproducible.
    for (int round = 0; round < 200; ++round) {
        std::vector<Triangle> triangles(1 + round % 12);
        for (Triangle& t : triangles)
            t = {corner(random), corner(random), corner(random)};
        // All positions are zero; only the indices differ between rounds.
        auto mesh = meshOf(std::vector<Vector3>(5), triangles);
        mesh->buildEdges();
        const auto expected = scannedEdges(*mesh);
        ASSERT_EQ(mesh->getEdges().size(), expected.size()) << round;
        for (size_t e = 0; e < expected.size(); ++e) {
            EXPECT_EQ(mesh->getEdges()[e].a, expected[e].a) << round;
            EXPECT_EQ(mesh->getEdges()[e].b, expected[e].b) << round;
            EXPECT_EQ(mesh->getEdges()[e].firstFace, expected[e].firstFace) << round;
            EXPECT_EQ(mesh->getEdges()[e].secondFace, expected[e].secondFace) << round;
        }
    }
}

TEST(Mesh, BoundsAroundTheBox)
{
    // Two vertices and no faces. The centre is the box midpoint (1,0,0), and the radius 1.02 is
    // half the box diagonal (1) times 1.02. The model test's 0.51·√2 for a unit square fits the
    // same factor.
    auto mesh = meshOf({{0, 0, 0}, {2, 0, 0}}, {});
    mesh->computeBounds();
    expectNear(mesh->getBounds().getCenter(), {1, 0, 0}, "centre");
    EXPECT_FLOAT_EQ(mesh->getBounds().getRadius(), 1.02f);

    // Without vertices the bounds stay as they were.
    auto empty = meshOf({}, {});
    // The bounds are set by hand, and computeBounds on a vertex-free mesh must leave them alone.
    empty->getBounds().set({3, 4, 5}, 6);
    empty->computeBounds();
    expectNear(empty->getBounds().getCenter(), {3, 4, 5}, "kept centre");
    EXPECT_EQ(empty->getBounds().getRadius(), 6.0f);
}

TEST(Mesh, LineAgainstOneFace)
{
    auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // The line test uses the face's edge1 and edge2 from vertex 0, which this call fills in and
    // marks with FaceEdges.
    mesh->computeFaceEdges();
    EXPECT_TRUE(mesh->getFlags() & SG::Mesh::FaceEdges);
    const struct {
        const char* name;
        Vector3 origin, direction;
        bool hit;
        float t;
    } cases[] = {
        {"from the front", {0.25f, 0.5f, 1}, {0, 0, -1}, true, 1},
        {"from the back", {0.25f, 0.5f, -2}, {0, 0, 1}, true, 2},
        {"behind the origin", {0.25f, 0.5f, -1}, {0, 0, -1}, true, -1},
        {"slanted", {-0.75f, 0.5f, 1}, {1, 0, -1}, true, 1},
        {"on an edge", {0.5f, 0.5f, 1}, {0, 0, -1}, true, 1},
        {"on a vertex", {1, 0, 1}, {0, 0, -1}, true, 1},
        {"beside", {0.75f, 0.5f, 1}, {0, 0, -1}, false, 0},
        {"parallel in the plane", {-1, 0.25f, 0}, {1, 0, 0}, false, 0},
        {"parallel above", {-1, 0.25f, 1}, {1, 0, 0}, false, 0},
    };
    for (const auto& c : cases) {
        Vector3 point;
        float t = 0, u = 0, v = 0;
        // Hits count anywhere on the line: negative t ("behind the origin") and back faces both
        // hit. Points on an edge or a vertex count as inside. Lines parallel to the plane never
        // hit, even when they lie in it.
        EXPECT_EQ(mesh->intersectFace(mesh->getFaces()[0], c.origin, c.direction, point, &t, &u, &v), c.hit) << c.name;
        if (!c.hit)
            continue;
        EXPECT_FLOAT_EQ(t, c.t) << c.name;
        // For example, "slanted" gives (-0.75,0.5,1) + 1·(1,0,-1) = (0.25,0.5,0), so u = 0.25 and
        // v = 0.5.
        const Vector3 expected = c.origin + c.direction * c.t;
        expectNear(point, expected, c.name);
        EXPECT_FLOAT_EQ(u, expected.x) << c.name;
        EXPECT_FLOAT_EQ(v, expected.y) << c.name;
    }
}

TEST(Mesh, IntersectReportsTheFirstFaceInFaceOrder)
{
    // Face 0 lies further along the line than face 1.
    auto mesh = meshOf({{0, 0, -5}, {1, 0, -5}, {0, 1, -5}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {3, 4, 5}});
    mesh->computeFaceEdges();
    Vector3 point;
    // Presetting 99 shows that the face index was written.
    uint32_t face = 99;
    ASSERT_TRUE(mesh->intersect({0.2f, 0.2f, 1}, {0, 0, -1}, point, &face));
    EXPECT_EQ(face, 0u);
    expectNear(point, {0.2f, 0.2f, -5}, "point");
    // The face out-parameter may be omitted.
    EXPECT_TRUE(mesh->intersect({0.2f, 0.2f, 1}, {0, 0, -1}, point));
    EXPECT_FALSE(mesh->intersect({2, 2, 1}, {0, 0, -1}, point, &face));
}

// origin + t d = p0 + u e1 + v e2 solved by Cramer's rule in double precision.
std::array<double, 3> solve(const Vector3& o, const Vector3& d, const Vector3& p0, const Vector3& e1, const Vector3& e2)
{
    // The columns are -d, e1 and e2, and the right side is o - p0. This is the same system
    // rewritten as -t·d + u·e1 + v·e2 = o - p0.
    const double m[3][3] = {{-d.x, e1.x, e2.x}, {-d.y, e1.y, e2.y}, {-d.z, e1.z, e2.z}};
    const double r[3] = {double(o.x) - p0.x, double(o.y) - p0.y, double(o.z) - p0.z};
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double whole = det(m);
    std::array<double, 3> x{};
    for (int c = 0; c < 3; ++c) {
        double mc[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                mc[i][j] = j == c ? r[i] : m[i][j];
        // Cramer's rule: column c is replaced by r, and that determinant is divided by the whole
        // one.
        x[c] = det(mc) / whole;
    }
    return x;
}

TEST(Mesh, LineTestAgreesWithALinearSolve)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(-4.0f, 4.0f);
    auto any = [&] { return Vector3{coordinate(random), coordinate(random), coordinate(random)}; };
    int hits = 0, misses = 0;
    for (int round = 0; round < 2000; ++round) {
        auto mesh = meshOf({any(), any(), any()}, {{0, 1, 2}});
        mesh->computeFaceEdges();
        const SG::Face& face = mesh->getFaces()[0];
        const Vector3 origin = any();
        const Vector3 direction = any();
        // When whole is zero, t, u and v come out infinite or NaN. Such rounds fail the inside and
        // outside tests, or the determinant check below, and are skipped.
        const auto [t, u, v] = solve(origin, direction, mesh->getVertex(0).position, face.edge1, face.edge2);
        // A band of 0.01 in barycentric terms on each side of every edge, where float and double
        // could disagree about inside.
        const double margin = 0.01;
        const bool inside = u > margin && v > margin && u + v < 1 - margin;
        const bool outside = u < -margin || v < -margin || u + v > 1 + margin;
        // Near-parallel lines and points near the edges are left out.
        if (!(inside || outside) || std::abs(face.edge1.dot(direction.cross(face.edge2))) < 1e-2f)
            continue;
        Vector3 point;
        float ft = 0, fu = 0, fv = 0;
        const bool hit = mesh->intersectFace(face, origin, direction, point, &ft, &fu, &fv);
        ASSERT_EQ(hit, inside) << round;
        if (!hit) {
            ++misses;
            continue;
        }
        ++hits;
        // The t tolerance grows with |t|; for example, t = 50 allows 0.051.
        const double scale = 1e-3 * (1 + std::abs(t));
        EXPECT_NEAR(ft, t, scale) << round;
        EXPECT_NEAR(fu, u, 1e-3) << round;
        EXPECT_NEAR(fv, v, 1e-3) << round;
    }
    // Both outcomes must occur often enough for the agreement to mean something.
    EXPECT_GT(hits, 50);
    EXPECT_GT(misses, 50);
}

TEST(Mesh, BatchesFollowTheFirstUseOfEachMaterial)
{
    Ref<Rend::Shader> m1(new Rend::Shader("m1")), m2(new Rend::Shader("m2")), m3(new Rend::Shader("m3"));
    const std::vector<Triangle> triangles = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}};
    // Materials m1, m2, m1, m3 on four disjoint triangles.
    auto mesh = meshOf(std::vector<Vector3>(12), triangles, {m1, m2, m1, m3});
    mesh->buildBatches();
    const auto& batches = mesh->getBatches();
    // Batches follow the order of first use: m1, m2, m3. m1's batch joins faces 0 and 2 as
    // 0,1,2,6,7,8.
    ASSERT_EQ(batches.size(), 3u);
    const std::vector<std::pair<Rend::Shader*, std::vector<uint32_t>>> expected = {
        {m1.get(), {0, 1, 2, 6, 7, 8}}, {m2.get(), {3, 4, 5}}, {m3.get(), {9, 10, 11}}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(batches[i].getShader().get(), expected[i].first);
        EXPECT_EQ(std::vector<uint32_t>(batches[i].getIndices(), batches[i].getIndices() + batches[i].getCount()),
            expected[i].second);
    }
    // No material has a BlendState yet.
    EXPECT_FALSE(mesh->getFlags() & SG::Mesh::DrawLate);

    // Rebuilt, not appended; a blending material makes the mesh draw late.
    m2->addState(Ref<Rend::State>(new Rend::BlendState));
    mesh->buildBatches();
    EXPECT_EQ(mesh->getBatches().size(), 3u);
    EXPECT_TRUE(mesh->getFlags() & SG::Mesh::DrawLate);
}

TEST(Mesh, TangentFramesFollowTheTextureDirections)
{
    // A unit square split along the diagonal 0-2. Both halves agree, so all four vertices share
    // one frame.
    const std::vector<Vector3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<Triangle> halves = {{0, 1, 2}, {0, 2, 3}};
    const struct {
        const char* name;
        std::vector<Math::Vector2> coordinates;
        Vector3 tangent, bitangent;
        float handedness;
    } cases[] = {
        {"u along x", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 0, 0}, {0, 1, 0}, 1},
        {"u mirrored", {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {-1, 0, 0}, {0, 1, 0}, -1},
        {"u along y", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 0}, {1, 0, 0}, -1},
        // Coordinates without area add nothing: finite frames, no NaN.
        {"no area", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, {0, 0, 0}, {0, 0, 0}, 1},
        {"on a line", {{0, 0}, {1, 1}, {2, 2}, {1, 1}}, {0, 0, 0}, {0, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        auto mesh = meshOf(square, halves);
        for (uint32_t i = 0; i < 4; ++i)
            mesh->getVertex(i).texCoord = c.coordinates[i];
        mesh->computeFacePlanes();
        mesh->computeVertexNormals();
        mesh->computeTangents();
        // If the second call appended, the size check below would see 8.
        mesh->computeTangents(); // rebuilt, not appended
        EXPECT_TRUE(mesh->getFlags() & SG::Mesh::Tangents) << c.name;
        ASSERT_EQ(mesh->getTangents().size(), 4u) << c.name;
        for (const SG::Tangent& frame : mesh->getTangents()) {
            expectNear(frame.tangent, c.tangent, c.name, 1e-5f);
            expectNear(frame.bitangent, c.bitangent, c.name, 1e-5f);
            // Handedness is compared exactly, so it must be exactly ±1.
            EXPECT_EQ(frame.handedness, c.handedness) << c.name;
        }
    }
}

TEST(Mesh, AddVertexReturnsItsIndex)
{
    auto mesh = meshOf({{0, 0, 0}, {1, 0, 0}}, {});
    // The returned index is the old vertex count.
    EXPECT_EQ(mesh->addVertex({{5, 6, 7}, {}, {}}), 2u);
    EXPECT_EQ(mesh->getVertexCount(), 3u);
    expectNear(mesh->getVertex(2).position, {5, 6, 7}, "added");
}

} // namespace
