/*
 * Writes mesh files as byte strings, built field by field. One kind is the ".msh" format,
 * little-endian, produced by `mshFile`; `torus` generates a mesh for it. The other is LWO2
 * objects, produced by `IffData`, a big-endian IFF byte builder whose calls append in order and
 * chain. `LwoWriter` appends whole chunks to one IffData in file order, and only `bytes()` wraps
 * them in the FORM header, so chunks must be added in the order the file needs. `imageBlock`
 * builds a surface sub-chunk. `lwoSphere` ties these together into a complete sphere object with
 * optional UVs.
 */
#include "MeshFiles.h"

#include <cmath>
#include <cstring>

namespace Example {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Least significant byte first: 0x01020304 is written 04 03 02 01.
void putLE(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

void putLE(std::string& out, float f)
{
    // memcpy copies the float's bit pattern unchanged; a value cast would convert it instead.
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putLE(out, bits);
}

Point sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Point cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Point unit(const Point& v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero-length vector (a degenerate triangle) is returned as is instead of being divided by
    // zero.
    return length == 0 ? v : Point{v[0] / length, v[1] / length, v[2] / length};
}

} // namespace

std::string mshFile(const MshMesh& mesh)
{
    // The magic is appended without a terminating 0, so the vertex count follows right after its
    // 16 bytes.
    std::string out = "MESH version 1.0";
    putLE(out, static_cast<uint32_t>(mesh.vertices.size()));
    // Each vertex record is 8 floats (32 bytes): position, normal, texture coordinate.
    for (const MshVertex& v : mesh.vertices) {
        for (float f : v.position)
            putLE(out, f);
        for (float f : v.normal)
            putLE(out, f);
        for (float f : v.texCoord)
            putLE(out, f);
    }
    putLE(out, static_cast<uint32_t>(mesh.faces.size()));
    for (const MshFace& face : mesh.faces) {
        for (uint32_t i : face.indices)
            putLE(out, i);
        for (float f : face.plane)
            putLE(out, f);
        // Each face record is 3 indices, the 4 plane values, then the material name ending in a 0
        // byte.
        out += face.material;
        out.push_back('\0');
    }
    putLE(out, static_cast<uint32_t>(mesh.batches.size()));
    for (const MshBatch& batch : mesh.batches) {
        out += batch.material;
        out.push_back('\0');
        // A batch gives its index count after the name, because the record length varies.
        putLE(out, static_cast<uint32_t>(batch.indices.size()));
        for (uint32_t i : batch.indices)
            putLE(out, i);
    }
    return out;
}

MshMesh torus(float ringRadius, float tubeRadius, int ringSteps, int tubeSteps, const std::string& material)
{
    MshMesh mesh;
    // One more column and row than steps: the seams carry both coordinates.
    for (int i = 0; i <= ringSteps; ++i) {
        // i runs to ringSteps inclusive, so `around` reaches 2π and the last column repeats the
        // first position with u = 1.
        const double around = 2 * kPi * i / ringSteps;
        for (int j = 0; j <= tubeSteps; ++j) {
            const double tube = 2 * kPi * j / tubeSteps;
            // Normal y is sin(tube), so position y = tubeRadius·sin(tube) puts the point on the
            // tube around the ring circle of radius ringRadius.
            const Point normal = {float(std::cos(tube) * std::cos(around)), float(std::sin(tube)),
                float(std::cos(tube) * std::sin(around))};
            const float r = ringRadius + tubeRadius * float(std::cos(tube));
            const Point position = {r * float(std::cos(around)), tubeRadius * normal[1], r * float(std::sin(around))};
            mesh.vertices.push_back({position, normal, {float(i) / ringSteps, float(j) / tubeSteps}});
        }
    }
    MshBatch batch{material, {}};
    // Vertices are stored row by row with tubeSteps + 1 per row. For tubeSteps 16, (2, 3) is
    // vertex 2·17 + 3 = 37.
    auto at = [&](int i, int j) { return static_cast<uint32_t>(i * (tubeSteps + 1) + j); };
    for (int i = 0; i < ringSteps; ++i)
        for (int j = 0; j < tubeSteps; ++j)
            for (const std::array<uint32_t, 3>& t : {std::array{at(i, j), at(i, j + 1), at(i + 1, j + 1)},
                     std::array{at(i, j), at(i + 1, j + 1), at(i + 1, j)}}) {
                const Point& p0 = mesh.vertices[t[0]].position;
                // The normal comes from the triangle's own corners, not from the smooth vertex
                // normals.
                const Point n = unit(cross(sub(mesh.vertices[t[1]].position, p0), sub(mesh.vertices[t[2]].position, p0)));
                // d is chosen so that n·p + d = 0 for every point p on the face plane.
                const float d = -(n[0] * p0[0] + n[1] * p0[1] + n[2] * p0[2]);
                mesh.faces.push_back({t, {n[0], n[1], n[2], d}, material});
                batch.indices.insert(batch.indices.end(), t.begin(), t.end());
            }
    mesh.batches.push_back(batch);
    return mesh;
}

IffData& IffData::id(const char* four)
{
    data.append(four, 4);
    return *this;
}

IffData& IffData::u8(uint8_t v)
{
    data.push_back(static_cast<char>(v));
    return *this;
}

// Big-endian: the high byte goes first, and u32 builds on u16 the same way.
IffData& IffData::u16(uint16_t v) { return u8(v >> 8).u8(v & 0xFF); }

IffData& IffData::u32(uint32_t v) { return u16(v >> 16).u16(v & 0xFFFF); }

IffData& IffData::f32(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u32(bits);
}

IffData& IffData::vec(const Point& p) { return f32(p[0]).f32(p[1]).f32(p[2]); }

// 300 is written 01 2C. 70000 (0x11170) is written FF 01 11 70, because the 0xFF00 prefix marks
// the four-byte form.
IffData& IffData::vx(uint32_t index) { return index < 0xFF00 ? u16(static_cast<uint16_t>(index)) : u32(0xFF000000u | index); }

IffData& IffData::s0(const std::string& s)
{
    data += s;
    data.push_back('\0');
    // "ab" plus its 0 byte is 3 bytes, so a pad follows, giving 4. "abc" is already 4 bytes with
    // its 0 byte.
    if ((s.size() + 1) % 2)
        data.push_back('\0');
    return *this;
}

IffData& IffData::raw(const std::string& bytes)
{
    data += bytes;
    return *this;
}

IffData& IffData::chunk(const char* four, const IffData& body)
{
    // The size field counts the body only; the pad byte added after an odd body is not included.
    id(four).u32(static_cast<uint32_t>(body.data.size())).raw(body.data);
    return body.data.size() % 2 ? u8(0) : *this;
}

IffData& IffData::sub(const char* four, const IffData& body)
{
    // Sub-chunks use a 16-bit size, so bodies of 65536 bytes or more do not fit its field.
    id(four).u16(static_cast<uint16_t>(body.data.size())).raw(body.data);
    return body.data.size() % 2 ? u8(0) : *this;
}

LwoWriter& LwoWriter::chunk(const char* four, const IffData& body)
{
    chunks.chunk(four, body);
    return *this;
}

LwoWriter& LwoWriter::tags(const std::vector<std::string>& names)
{
    IffData body;
    for (const std::string& name : names)
        body.s0(name);
    return chunk("TAGS", body);
}

LwoWriter& LwoWriter::layer(uint16_t number, const std::string& name, int32_t parent)
{
    IffData body;
    body.u16(number).u16(0).vec({0, 0, 0}).s0(name);
    // A negative parent writes no parent field, which leaves the layer without one.
    if (parent >= 0)
        body.u16(static_cast<uint16_t>(parent));
    return chunk("LAYR", body);
}

LwoWriter& LwoWriter::points(const std::vector<Point>& points)
{
    IffData body;
    for (const Point& p : points)
        body.vec(p);
    return chunk("PNTS", body);
}

LwoWriter& LwoWriter::polygons(const std::vector<std::vector<uint32_t>>& polygons, const char* type)
{
    IffData body;
    body.id(type);
    for (const auto& corners : polygons) {
        // The corner count is written as u16 ahead of the corners, which use vx indices.
        body.u16(static_cast<uint16_t>(corners.size()));
        for (uint32_t point : corners)
            body.vx(point);
    }
    return chunk("POLS", body);
}

LwoWriter& LwoWriter::polygonTags(const char* type, const std::vector<std::pair<uint32_t, uint16_t>>& entries)
{
    IffData body;
    body.id(type);
    for (const auto& [polygon, tag] : entries)
        body.vx(polygon).u16(tag);
    return chunk("PTAG", body);
}

LwoWriter& LwoWriter::vertexMap(const char* type, uint16_t dimension, const std::string& name,
    const std::vector<MapEntry>& entries)
{
    IffData body;
    body.id(type).u16(dimension).s0(name);
    for (const MapEntry& entry : entries) {
        body.vx(entry.point);
        for (float v : entry.values)
            body.f32(v);
    }
    return chunk("VMAP", body);
}

LwoWriter& LwoWriter::discontinuousMap(const char* type, uint16_t dimension, const std::string& name,
    const std::vector<DiscEntry>& entries)
{
    IffData body;
    body.id(type).u16(dimension).s0(name);
    for (const DiscEntry& entry : entries) {
        // A VMAD entry names the polygon as well as the point, so one point can carry different
        // values in different polygons.
        body.vx(entry.point).vx(entry.polygon);
        for (float v : entry.values)
            body.f32(v);
    }
    return chunk("VMAD", body);
}

LwoWriter& LwoWriter::surface(const std::string& name, const IffData& subChunks, const std::string& source)
{
    IffData body;
    body.s0(name).s0(source).raw(subChunks.bytes());
    return chunk("SURF", body);
}

LwoWriter& LwoWriter::clip(uint32_t index, const std::string& path)
{
    IffData body;
    body.u32(index).sub("STIL", IffData().s0(path));
    return chunk("CLIP", body);
}

std::string LwoWriter::bytes() const
{
    IffData form;
    // The FORM size includes the 4 bytes of "LWO2" as well as all the chunks.
    form.id("FORM").u32(static_cast<uint32_t>(4 + chunks.bytes().size())).id("LWO2").raw(chunks.bytes());
    return form.bytes();
}

IffData imageBlock(uint16_t projection, uint16_t axis, const Point& centre, const Point& size,
    const std::string& vertexMap, uint32_t image)
{
    IffData header;
    header.s0("\x80").sub("CHAN", IffData().id("COLR")).sub("ENAB", IffData().u16(1));
    IffData textureMap;
    // Each of CNTR, SIZE and ROTA ends with a vx 0 after the vector.
    textureMap.sub("CNTR", IffData().vec(centre).vx(0))
        .sub("SIZE", IffData().vec(size).vx(0))
        .sub("ROTA", IffData().vec({0, 0, 0}).vx(0))
        .sub("CSYS", IffData().u16(0));
    IffData block;
    block.sub("IMAP", header)
        .sub("TMAP", textureMap)
        .sub("PROJ", IffData().u16(projection))
        .sub("AXIS", IffData().u16(axis))
        .sub("IMAG", IffData().vx(image));
    // Only a block with a vertex-map name gets the VMAP sub-chunk.
    if (!vertexMap.empty())
        block.sub("VMAP", IffData().s0(vertexMap));
    // The finished block is wrapped as a BLOK sub-chunk, ready for `surface`'s sub-chunk bytes.
    return IffData().sub("BLOK", block);
}

std::string lwoSphere(int rings, int segments, const std::string& surface, const std::string& mapName, int projection)
{
    // Point 0 the north pole, then rings - 1 rings of `segments` points, then the south pole.
    std::vector<Point> points = {{0, 1, 0}};
    // Ring i sits at polar angle π·i/rings; i = 0 and i = rings are the poles, added separately.
    for (int i = 1; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const double down = kPi * i / rings;
            const double around = 2 * kPi * j / segments;
            points.push_back({float(std::sin(down) * std::cos(around)), float(std::cos(down)),
                float(std::sin(down) * std::sin(around))});
        }
    // South is the last point: with 4 rings and 8 segments that is 1 + 3·8 = 25.
    const uint32_t south = static_cast<uint32_t>(points.size());
    points.push_back({0, -1, 0});
    auto at = [&](int i, int j) -> uint32_t {
        if (i == 0)
            return 0;
        if (i == rings)
            return south;
        // `j % segments` wraps j = segments back to column 0, closing each ring.
        return static_cast<uint32_t>(1 + (i - 1) * segments + j % segments);
    };

    // Corners run so that (p1 - p0) x (pL - p0) points outwards.
    std::vector<std::vector<uint32_t>> polygons;
    std::vector<LwoWriter::DiscEntry> seam;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const uint32_t polygon = static_cast<uint32_t>(polygons.size());
            // The top row uses triangles toward the north pole, the bottom row triangles toward
            // the south pole, and every other row uses quads.
            if (i == 0)
                polygons.push_back({at(0, j), at(1, j + 1), at(1, j)});
            else if (i == rings - 1)
                polygons.push_back({at(i, j), at(i, j + 1), at(rings, j)});
            else
                polygons.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
            // A polygon in the last column wraps to column 0, where the TXUV value has u = 0. The
            // VMAD gives those points u = 1 in that polygon only. v matches the TXUV value, and
            // the poles are skipped.
            if (j == segments - 1)
                for (int row : {i, i + 1})
                    if (row > 0 && row < rings)
                        seam.push_back({at(row, 0), polygon, {1.0f, 1.0f - float(row) / rings}});
        }

    IffData surfaceData;
    surfaceData.sub("COLR", IffData().vec({0.8f, 0.8f, 0.8f}).vx(0)).sub("DIFF", IffData().f32(1.0f).vx(0));
    LwoWriter lwo;
    lwo.tags({surface}).layer(0).points(points).polygons(polygons);
    if (!mapName.empty()) {
        std::vector<LwoWriter::MapEntry> map;
        // Each pole gets a single TXUV entry with u = 0.5, because it is one point shared by a
        // whole row of triangles.
        for (int i = 0; i <= rings; ++i)
            for (int j = 0; j < ((i == 0 || i == rings) ? 1 : segments); ++j)
                map.push_back({at(i, j), {(i == 0 || i == rings) ? 0.5f : float(j) / segments, 1.0f - float(i) / rings}});
        lwo.vertexMap("TXUV", 2, mapName, map).discontinuousMap("TXUV", 2, mapName, seam);
        // The map's image block uses projection 5 (UV) and names the map. The projection branch is
        // used only when mapName is empty.
        surfaceData.raw(imageBlock(5, 0, {0, 0, 0}, {1, 1, 1}, mapName).bytes());
    } else if (projection >= 0) {
        surfaceData.raw(imageBlock(static_cast<uint16_t>(projection), 1, {0, 0, 0}, {2, 2, 2}).bytes());
    }
    std::vector<std::pair<uint32_t, uint16_t>> surfaces;
    // Every polygon is tagged with tag 0, the one name passed to TAGS.
    for (uint32_t p = 0; p < polygons.size(); ++p)
        surfaces.push_back({p, 0});
    lwo.polygonTags("SURF", surfaces).surface(surface, surfaceData);
    return lwo.bytes();
}

} // namespace Example
