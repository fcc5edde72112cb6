#pragma once
// The triangle mesh that models, arrays and particles draw or test against:
// vertices, faces, one index batch per material, a bounding sphere, and the
// geometry derived from them on request. The GL side (buffers, binding) is in
// MeshBuffers.cpp.
#include "bounds/BoundingSphere.h"
#include "core/Ref.h"
#include "core/Streamable.h"
#include "math/Plane.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "render/IndexBatch.h"
#include "render/Shader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SG {

// Handed to GL as a client array with stride 32.
struct Vertex {
    Math::Vector3 position;
    Math::Vector3 normal;
    Math::Vector2 texCoord;
};
static_assert(sizeof(Vertex) == 32 && offsetof(Vertex, normal) == 12 && offsetof(Vertex, texCoord) == 24);

struct Face {
    Core::Ref<Rend::Shader> material;
    uint32_t indices[3] = {0, 0, 0};
    Math::Plane plane;
    Math::Vector3 edge1; // p1 - p0, valid with flag FaceEdges
    Math::Vector3 edge2; // p2 - p0
    float area = 0.0f;
};

struct Edge {
    uint32_t a = 0;
    uint32_t b = 0;
    int32_t firstFace = -1;
    int32_t secondFace = -1; // -1: border edge
};

struct FaceAdjacency {
    int32_t edges[3] = {-1, -1, -1};      // edge of the face's corners k, k + 1
    int32_t neighbours[3] = {-1, -1, -1}; // face across that edge, -1 for none
};

// Handed to GL as a client array with stride 28.
struct Tangent {
    Math::Vector3 tangent;
    Math::Vector3 bitangent;
    float handedness = 1.0f;
};
static_assert(sizeof(Tangent) == 28 && offsetof(Tangent, bitangent) == 12 && offsetof(Tangent, handedness) == 24);

class Mesh : public Core::Streamable {
public:
    enum Flag : uint16_t {
        Normals = 1,
        TexCoords = 2,
        Tangents = 4,
        Buffers = 8,      // draw from GL buffer objects (made at the first bind)
        ClientMemory = 16, // draw from client memory until createBuffers
        DrawLate = 32,    // a material blends
        EdgesBuilt = 64,
        FaceEdges = 128,
    };

    Mesh() = default;
    Mesh(const std::vector<Vertex>& vertices, const std::vector<Face>& faces);
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }
    uint16_t getFlags() const { return flags; }
    void setFlags(uint16_t f) { flags = f; }

    // i must be below getVertexCount().
    Vertex& getVertex(uint32_t i) { return vertices[i]; }
    uint32_t getVertexCount() const { return static_cast<uint32_t>(vertices.size()); }
    // Appends the vertex; returns its index.
    uint32_t addVertex(const Vertex& vertex);

    std::vector<Vertex>& getVertices() { return vertices; }
    const std::vector<Vertex>& getVertices() const { return vertices; }
    std::vector<Face>& getFaces() { return faces; }
    const std::vector<Face>& getFaces() const { return faces; }
    std::vector<Rend::IndexBatch>& getBatches() { return batches; }
    const std::vector<Rend::IndexBatch>& getBatches() const { return batches; }
    const std::vector<Edge>& getEdges() const { return edges; }
    const std::vector<FaceAdjacency>& getFaceAdjacency() const { return faceAdjacency; }
    const std::vector<Tangent>& getTangents() const { return tangents; }
    Vis::BoundingSphere& getBounds() { return bounds; }
    const Vis::BoundingSphere& getBounds() const { return bounds; }

    // Plane and area of every face from its vertex positions.
    void computeFacePlanes();
    // Area-weighted average of the face normals at each vertex (planes and
    // areas as they stand); sets Normals.
    void computeVertexNormals();
    // edge1 and edge2 of every face; sets FaceEdges.
    void computeFaceEdges();
    // One tangent frame per vertex from the texture coordinates, replacing
    // the table; faces whose coordinates span no area add nothing. Sets Tangents.
    void computeTangents();
    // The edge list and each face's edges and neighbours; sets EdgesBuilt.
    // An edge keeps the face that found it first and the last face after it.
    void buildEdges();
    // Sphere around the box of the vertex positions; without vertices the
    // bounds stay as they are.
    void computeBounds();
    // One batch per material in order of first use, each with its faces in
    // face order; sets DrawLate when a material holds a blend state.
    void buildBatches();

    // The first edge whose two vertices both lie in {a, b}, or -1.
    int32_t findEdge(uint32_t a, uint32_t b) const;
    // Two-sided test of the line origin + t direction against the face (its
    // edge vectors must be current); t may be negative. Outputs may be null.
    bool intersectFace(const Face& face, const Math::Vector3& origin, const Math::Vector3& direction,
        Math::Vector3& point, float* t = nullptr, float* u = nullptr, float* v = nullptr) const;
    // The first face in face order that the line hits (not the nearest).
    bool intersect(const Math::Vector3& origin, const Math::Vector3& direction, Math::Vector3& point,
        uint32_t* faceIndex = nullptr) const;

    // GL buffers (MeshBuffers.cpp). Each does nothing without
    // GL_ARB_vertex_buffer_object.
    void createVertexBuffer();
    void createIndexBuffer();
    void deleteIndexBuffer();
    // From client memory to buffers: makes both now. Only with ClientMemory.
    void createBuffers();
    // From buffers to client memory. Only with Buffers.
    void releaseBuffers();
    // Sets up the arrays for drawing the batches, from buffers when both are
    // there (made here first when Buffers is set), else from client memory.
    // True when the batches may be drawn: every index they draw lies within
    // the arrays set up and is read from where the batch says (element
    // buffer or its own array); false when anything would read past them,
    // and when there are no vertices to point at.
    bool bind();
    void unbind();

    uint32_t getVertexBuffer() const { return vertexBuffer; }
    uint32_t getIndexBuffer() const { return indexBuffer; }
    uint32_t getStride() const { return stride; }
    const uint32_t* getAttributeOffsets() const { return attributeOffsets; }

    // The GL error that judges an upload into the buffer target; glGetError
    // unless a test puts a simulated error in its place.
    static unsigned (*uploadError)(unsigned target);

    // The record: name and flags; geometry comes from mesh resources.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    void deleteVertexBuffer();
    bool batchesFit(bool fromBuffers) const;
    const Math::Vector3& position(uint32_t i) const { return vertices[i].position; }

    std::string name;
    uint16_t flags = Normals | Buffers;
    uint32_t attributeOffsets[4] = {0, 0, 0, 0};
    uint32_t stride = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    // What the buffers hold, as last uploaded: vertices, indices, and one
    // past the largest index.
    uint64_t bufferedVertices = 0;
    uint64_t bufferedIndices = 0;
    uint64_t bufferedReach = 0;
    std::vector<Vertex> vertices;
    std::vector<Face> faces;
    std::vector<Edge> edges;
    std::vector<FaceAdjacency> faceAdjacency;
    std::vector<Tangent> tangents;
    std::vector<Rend::IndexBatch> batches;
    Vis::BoundingSphere bounds;
};

} // namespace SG
