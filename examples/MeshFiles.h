#pragma once
// Mesh files written field by field from the formats' record and chunk
// tables, independently of the program's readers: the own ".msh" format and
// LightWave LWO2 objects. Used by the example's maker, the tests, the fuzz
// seeds and the benchmarks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Example {

using Point = std::array<float, 3>;

// ".msh": magic, vertices, faces with material names, batches.
struct MshVertex {
    Point position;
    Point normal;
    std::array<float, 2> texCoord;
};
struct MshFace {
    std::array<uint32_t, 3> indices;
    std::array<float, 4> plane;
    std::string material;
};
struct MshBatch {
    std::string material;
    std::vector<uint32_t> indices;
};
struct MshMesh {
    std::vector<MshVertex> vertices;
    std::vector<MshFace> faces;
    std::vector<MshBatch> batches;
};
std::string mshFile(const MshMesh& mesh);

// A torus about the y axis with normals, texture coordinates (u around the
// ring, v around the tube), face planes and one batch of the material.
MshMesh torus(float ringRadius, float tubeRadius, int ringSteps, int tubeSteps, const std::string& material);

// Big-endian IFF data: values, LWO2 variable-length indices, padded strings,
// and chunks (u32 size) and sub-chunks (u16 size) padded to even lengths.
class IffData {
public:
    IffData& id(const char* four);
    IffData& u8(uint8_t v);
    IffData& u16(uint16_t v);
    IffData& u32(uint32_t v);
    IffData& f32(float v);
    IffData& vec(const Point& p);
    // Two bytes below 0xFF00, else four with 0xFF in front.
    IffData& vx(uint32_t index);
    // The bytes, a 0 byte, and a pad byte when the total is odd.
    IffData& s0(const std::string& s);
    IffData& raw(const std::string& bytes);
    IffData& chunk(const char* four, const IffData& body);
    IffData& sub(const char* four, const IffData& body);
    const std::string& bytes() const { return data; }

private:
    std::string data;
};

// An LWO2 object built chunk by chunk in file order.
class LwoWriter {
public:
    LwoWriter& tags(const std::vector<std::string>& names);
    LwoWriter& layer(uint16_t number, const std::string& name = "", int32_t parent = -1);
    LwoWriter& points(const std::vector<Point>& points);
    LwoWriter& polygons(const std::vector<std::vector<uint32_t>>& polygons, const char* type = "FACE");
    // PTAG: (polygon, tag) pairs.
    LwoWriter& polygonTags(const char* type, const std::vector<std::pair<uint32_t, uint16_t>>& entries);
    struct MapEntry {
        uint32_t point;
        std::vector<float> values;
    };
    LwoWriter& vertexMap(const char* type, uint16_t dimension, const std::string& name,
        const std::vector<MapEntry>& entries);
    struct DiscEntry {
        uint32_t point;
        uint32_t polygon;
        std::vector<float> values;
    };
    LwoWriter& discontinuousMap(const char* type, uint16_t dimension, const std::string& name,
        const std::vector<DiscEntry>& entries);
    // SURF: name, source and the sub-chunks.
    LwoWriter& surface(const std::string& name, const IffData& subChunks, const std::string& source = "");
    // CLIP with a STIL sub-chunk.
    LwoWriter& clip(uint32_t index, const std::string& path);
    LwoWriter& chunk(const char* four, const IffData& body);

    // "FORM", its size, "LWO2" and the chunks.
    std::string bytes() const;

private:
    IffData chunks;
};

// A surface's BLOK of type IMAP: header with ordinal and channel, then the
// projection and axis as the file numbers them (projection 0 planar, 1
// cylindrical, 2 spherical, 3 cubic, 5 UV; axis 0 X, 1 Y, 2 Z), the texture
// map's centre and size, and the vertex-map name when not empty.
IffData imageBlock(uint16_t projection, uint16_t axis, const Point& centre, const Point& size,
    const std::string& vertexMap = "", uint32_t image = 0);

// A sphere about the y axis of `rings` x `segments` quads (triangles at the
// poles), one surface of the name, and when `mapName` is not empty a TXUV
// map (u around, v from pole to pole) whose seam is mended by a VMAD; the
// surface's IMAP block names that map. With `projection` >= 0 the surface
// instead gets an IMAP block of that projection (file numbering) about y.
std::string lwoSphere(int rings, int segments, const std::string& surface, const std::string& mapName,
    int projection = -1);

} // namespace Example
