/*
 * Derives a mesh's geometry from its vertices and faces: face planes, areas and edge vectors,
 * area-weighted vertex normals, tangent frames, an edge list with face adjacency, a bounding
 * sphere and per-material index batches. It also tests lines against faces and streams the name
 * and flags. The steps read each other's results, so they depend on call order: computeFacePlanes
 * before computeVertexNormals, vertex normals before computeTangents, and computeFaceEdges before
 * intersect. Several steps set flag bits that the buffer layout in MeshBuffers.cpp reads.
 */
#include "scene/Mesh.h"

#include "core/Stream.h"
#include "math/Functions.h"
#include "render/State.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace SG {

namespace {

bool finite(const Math::Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Math::Vector3 normalized(Math::Vector3 v)
{
    return v.normalize();
}

} // namespace

// Only the vertices and faces are copied in; planes, edges, tangents, batches and bounds stay
// empty until their compute calls run.
Mesh::Mesh(const std::vector<Vertex>& vertices, const std::vector<Face>& faces) : vertices(vertices), faces(faces)
{
}

Mesh::~Mesh()
{
    deleteIndexBuffer();
    deleteVertexBuffer();
}

uint32_t Mesh::addVertex(const Vertex& vertex)
{
    vertices.push_back(vertex);
    // The tangent table is not extended, so it falls short of the vertices until computeTangents
    // runs again.
    return getVertexCount() - 1;
}

void Mesh::computeFacePlanes()
{
    for (Face& face : faces) {
        const Math::Vector3& p0 = position(face.indices[0]);
        const Math::Vector3& p1 = position(face.indices[1]);
        const Math::Vector3& p2 = position(face.indices[2]);
        face.plane.setFromPoints(p0, p1, p2);
        // The area is half the cross product's length; p0 = (0,0,0), p1 = (1,0,0), p2 = (1,1,0)
        // gives (1,0,0) × (0,1,0) = (0,0,1), so 0.5.
        face.area = 0.5f * (p1 - p0).cross(p2 - p1).length();
    }
}

void Mesh::computeVertexNormals()
{
    flags |= Normals;
    for (Vertex& vertex : vertices)
        vertex.normal = {};
    for (const Face& face : faces) {
        // The plane's (a, b, c) scaled by the face area, so larger faces pull the shared vertex
        // normal further.
        const Math::Vector3 weighted = Math::Vector3{face.plane.a, face.plane.b, face.plane.c} * face.area;
        for (uint32_t i : face.indices)
            vertices[i].normal = vertices[i].normal + weighted;
    }
    for (Vertex& vertex : vertices)
        vertex.normal.normalize();
}

void Mesh::computeFaceEdges()
{
    flags |= FaceEdges;
    for (Face& face : faces) {
        const Math::Vector3& p0 = position(face.indices[0]);
        face.edge1 = position(face.indices[1]) - p0;
        face.edge2 = position(face.indices[2]) - p0;
    }
}

void Mesh::computeTangents()
{
    flags |= Tangents;
    std::vector<Math::Vector3> sSums(vertices.size());
    std::vector<Math::Vector3> tSums(vertices.size());
    for (const Face& face : faces) {
        const Vertex& v0 = vertices[face.indices[0]];
        const Vertex& v1 = vertices[face.indices[1]];
        const Vertex& v2 = vertices[face.indices[2]];
        const Math::Vector3 e1 = v1.position - v0.position;
        const Math::Vector3 e2 = v2.position - v0.position;
        const float ds1 = v1.texCoord.x - v0.texCoord.x;
        const float dt1 = v1.texCoord.y - v0.texCoord.y;
        const float ds2 = v2.texCoord.x - v0.texCoord.x;
        const float dt2 = v2.texCoord.y - v0.texCoord.y;
        // Inverse of the texture-space determinant; a zero determinant yields inf here, which the
        // finite check below catches.
        const float r = 1.0f / (ds1 * dt2 - ds2 * dt1);
        // With e1 = (1,0,0), e2 = (0,1,0) and coordinates (0,0), (1,0), (0,1) from v0, r = 1, sdir
        // = e1 and tdir = e2.
        const Math::Vector3 sdir = (e1 * dt2 - e2 * dt1) * r;
        const Math::Vector3 tdir = (e2 * ds1 - e1 * ds2) * r;
        // Coordinates without area give no direction (and would give inf or NaN).
        if (!finite(sdir) || !finite(tdir))
            continue;
        for (uint32_t i : face.indices) {
            sSums[i] = sSums[i] + sdir;
            tSums[i] = tSums[i] + tdir;
        }
    }
    tangents.assign(vertices.size(), Tangent{});
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Math::Vector3& n = vertices[i].normal;
        const Math::Vector3& s = sSums[i];
        Tangent& frame = tangents[i];
        // Removes the normal's component from the summed s direction so the tangent lies
        // perpendicular to the normal.
        frame.tangent = normalized(s - n * n.dot(s));
        // The handedness is -1 when the summed t direction points against n × s, as it does with
        // mirrored texture coordinates.
        frame.handedness = normalized(n.cross(s)).dot(tSums[i]) < 0.0f ? -1.0f : 1.0f;
        frame.bitangent = n.cross(frame.tangent) * frame.handedness;
    }
}

void Mesh::buildEdges()
{
    flags |= EdgesBuilt;
    edges.clear();
    faceAdjacency.clear();
    faceAdjacency.reserve(faces.size());
    // The edges of each vertex pair are listed under the pair's lower vertex,
    // in room counted beforehand: (higher vertex, edge), the first edge of
    // each pair only. An edge (a, a) of a degenerate face also matches any
    // pair holding a, so a lookup takes the first of the three lists' edges,
    // as a scan of the edge list in order would.
    size_t vertexCount = vertices.size();
    // The count grows to cover any face index past the vertex array, so the bucket arrays below
    // are never indexed beyond their size.
    for (const Face& face : faces)
        for (uint32_t i : face.indices)
            vertexCount = std::max<size_t>(vertexCount, size_t(i) + 1);
    // Counting sort: each pair counts at start[lo + 1], and the prefix sum turns the counts into
    // slot ranges. One face (0, 1, 2) counts lo 0, 1 and 0, giving [0, 2, 1, 0] and then [0, 2, 3,
    // 3].
    std::vector<uint32_t> start(vertexCount + 1, 0);
    for (const Face& face : faces)
        for (int k = 0; k < 3; ++k)
            ++start[std::min(face.indices[k], face.indices[(k + 1) % 3]) + 1];
    for (size_t v = 1; v <= vertexCount; ++v)
        start[v] += start[v - 1];
    std::vector<uint32_t> used(vertexCount, 0);
    // Room for every face edge, but only the first edge of each pair is stored; used[lo] counts
    // the entries filled so far under lo.
    std::vector<std::pair<uint32_t, int32_t>> listed(start.back());
    auto lookup = [&](uint32_t lo, uint32_t hi) {
        const auto* first = listed.data() + start[lo];
        for (const auto* it = first; it != first + used[lo]; ++it)
            if (it->first == hi)
                return it->second;
        return -1;
    };
    bool loops = false; // whether any edge (a, a) is listed yet
    auto find = [&](uint32_t a, uint32_t b) {
        int32_t e = lookup(std::min(a, b), std::max(a, b));
        // Loop edges are searched only after one exists, so a mesh without degenerate faces pays
        // for a single list per lookup.
        if (loops && a != b)
            for (int32_t loop : {lookup(a, a), lookup(b, b)})
                if (loop >= 0 && (e < 0 || loop < e))
                    e = loop;
        return e;
    };
    // In a closed mesh each edge is shared by two faces, so about 1.5 edges per face.
    edges.reserve(faces.size() * 3 / 2 + 1);
    for (size_t f = 0; f < faces.size(); ++f) {
        FaceAdjacency record;
        for (int k = 0; k < 3; ++k) {
            const uint32_t a = faces[f].indices[k];
            const uint32_t b = faces[f].indices[(k + 1) % 3];
            int32_t e = find(a, b);
            if (e < 0) {
                e = static_cast<int32_t>(edges.size());
                edges.push_back({a, b, static_cast<int32_t>(f), -1});
                const uint32_t lo = std::min(a, b);
                listed[start[lo] + used[lo]++] = {std::max(a, b), e};
                loops = loops || a == b;
            } else {
                // A third or later face overwrites secondFace, so the edge keeps the last face
                // that shares it.
                edges[e].secondFace = static_cast<int32_t>(f);
            }
            record.edges[k] = e;
        }
        faceAdjacency.push_back(record);
    }
    for (size_t f = 0; f < faces.size(); ++f)
        for (int k = 0; k < 3; ++k) {
            const Edge& edge = edges[faceAdjacency[f].edges[k]];
            // The face across the edge is whichever of its two faces is not this one; a border
            // edge yields -1.
            faceAdjacency[f].neighbours[k] = edge.firstFace == static_cast<int32_t>(f) ? edge.secondFace : edge.firstFace;
        }
}

void Mesh::computeBounds()
{
    if (vertices.empty())
        return;
    Math::Vector3 lo = vertices[0].position;
    Math::Vector3 hi = lo;
    for (const Vertex& vertex : vertices) {
        const Math::Vector3& p = vertex.position;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    // The radius is half the box diagonal with a 2% margin: box (0,0,0)–(2,2,1) has diagonal 3, so
    // the centre is (1,1,0.5) and the radius 1.53.
    bounds.set(Math::lerp(lo, hi, 0.5f), 0.51f * lo.distance(hi));
}

void Mesh::buildBatches()
{
    batches.clear();
    std::unordered_map<const Rend::Shader*, size_t> batchOf;
    std::vector<uint32_t> counts;
    for (const Face& face : faces) {
        // A null material is a key as well, so faces without a material share one batch whose
        // shader is null.
        const auto [it, added] = batchOf.try_emplace(face.material.get(), batches.size());
        if (added) {
            batches.emplace_back().setShader(face.material);
            counts.push_back(0);
            if (face.material && face.material->hasState(Rend::BlendType))
                flags |= DrawLate;
        }
        // Counts are in indices, three per face, so each batch is reserved once and then filled
        // without regrowth.
        counts[it->second] += 3;
    }
    for (size_t i = 0; i < batches.size(); ++i)
        batches[i].reserve(counts[i]);
    for (const Face& face : faces) {
        Rend::IndexBatch& batch = batches[batchOf[face.material.get()]];
        for (uint32_t i : face.indices)
            batch.add(i);
    }
}

int32_t Mesh::findEdge(uint32_t a, uint32_t b) const
{
    for (size_t e = 0; e < edges.size(); ++e) {
        const Edge& edge = edges[e];
        // The match ignores order, so (a, b) and (b, a) both match, and so does a loop edge (a,
        // a).
        if ((edge.a == a || edge.a == b) && (edge.b == a || edge.b == b))
            return static_cast<int32_t>(e);
    }
    return -1;
}

bool Mesh::intersectFace(const Face& face, const Math::Vector3& origin, const Math::Vector3& direction,
    Math::Vector3& point, float* t, float* u, float* v) const
{
    // Möller–Trumbore test: u and v are kept unscaled and compared against det, so the division
    // happens only on a hit.
    const Math::Vector3 pvec = direction.cross(face.edge2);
    const float det = face.edge1.dot(pvec);
    const Math::Vector3 tvec = origin - position(face.indices[0]);
    const Math::Vector3 qvec = tvec.cross(face.edge1);
    const float uu = tvec.dot(pvec);
    const float vv = direction.dot(qvec);
    constexpr float epsilon = 1e-8f;
    // The sign of det tells which side of the face the line meets, and the inequalities flip so
    // back faces hit too; |det| ≤ 1e-8 means the line runs parallel to the face.
    if (det > epsilon) {
        if (uu < 0.0f || uu > det || vv < 0.0f || uu + vv > det)
            return false;
    } else if (det < -epsilon) {
        if (uu > 0.0f || uu < det || vv > 0.0f || uu + vv < det)
            return false;
    } else {
        return false;
    }
    const float distance = face.edge2.dot(qvec) / det;
    point = origin + direction * distance;
    if (t)
        *t = distance;
    if (u)
        *u = uu / det;
    if (v)
        *v = vv / det;
    return true;
}

bool Mesh::intersect(const Math::Vector3& origin, const Math::Vector3& direction, Math::Vector3& point,
    uint32_t* faceIndex) const
{
    // point is written only on a hit, so after a miss it holds whatever the caller passed in.
    for (size_t f = 0; f < faces.size(); ++f)
        if (intersectFace(faces[f], origin, direction, point)) {
            if (faceIndex)
                *faceIndex = static_cast<uint32_t>(f);
            return true;
        }
    return false;
}

void Mesh::read(std::istream& in)
{
    name = Core::readString(in);
    // The stored flags replace the defaults, including the Buffers and ClientMemory bits that
    // choose how bind draws.
    flags = Core::readU16(in);
}

void Mesh::write(std::ostream& out)
{
    Core::writeString(out, name);
    Core::writeValue(out, flags);
}

} // namespace SG
