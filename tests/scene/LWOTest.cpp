// The LightWave reader and finisher on objects written chunk by chunk by the
// independent writer: what each chunk fills, what finishing makes of it, and
// what gives no object.
#include "examples/MeshFiles.h"
#include "scene/LWO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Example::IffData;
using Example::LwoWriter;
using Example::Point;
using LWO::id4;

using Object = std::unique_ptr<LWO::Layer, decltype(&LWO::freeObject)>;

// Wraps the loader's result in a unique_ptr that frees it with LWO::freeObject. A failed read
// gives a null pointer, which the tests treat as false. The name "obj" becomes each layer's
// prefix, as in "obj:0".
Object load(const std::string& bytes)
{
    return Object(LWO::loadObject("obj", bytes.data(), static_cast<uint32_t>(bytes.size())), &LWO::freeObject);
}

// A 2 by 1 rectangle in the z = 0 plane, in corner order.
const std::vector<Point> kSquare = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};

// One surface "s" on every polygon, with the sub-chunks given.
LwoWriter& surfaced(LwoWriter& lwo, size_t polygons, const IffData& surface)
{
    // Every polygon index from 0 to polygons − 1 gets tag 0, so the caller must have written "s"
    // as the first TAGS entry.
    std::vector<std::pair<uint32_t, uint16_t>> tags;
    for (uint32_t p = 0; p < polygons; ++p)
        tags.push_back({p, 0});
    return lwo.polygonTags("SURF", tags).surface("s", surface);
}

// The values of the layer's map for the point.
std::pair<float, float> uvOf(const LWO::VertexMap& map, uint32_t point)
{
    // Values come two per point, in the order of map.points. A point not in the map records a
    // failure and yields {0, 0}.
    for (uint32_t k = 0; k < map.count(); ++k)
        if (map.points[k] == point)
            return {map.values[2 * k], map.values[2 * k + 1]};
    ADD_FAILURE() << "point " << point << " not in " << map.name;
    return {};
}

// The single projection map of a one-surface object whose only block
// projects as given; its polygons are the points taken three at a time.
std::string projected(const std::vector<Point>& points, uint16_t projection, uint16_t axis, const Point& centre,
    const Point& size)
{
    std::vector<std::vector<uint32_t>> polygons;
    // Groups the points three at a time, and one or two leftover points get no polygon. Callers
    // pass three points, and the first is the one measured.
    for (uint32_t i = 0; i + 2 < points.size(); i += 3)
        polygons.push_back({i, i + 1, i + 2});
    LwoWriter lwo;
    lwo.tags({"s"}).layer(0).points(points).polygons(polygons);
    // One polygon tag per triangle and one surface whose only sub-chunk is the image block.
    return surfaced(lwo, polygons.size(), Example::imageBlock(projection, axis, centre, size)).bytes();
}

// A named case: the bytes to load and the checks run on the first layer of the result.
struct Fixture {
    const char* name;
    std::string bytes;
    std::function<void(LWO::Layer&)> check;
};

TEST(LWOReader, WriterFixtures)
{
    const Fixture fixtures[] = {
        {"a quad's normals, box and name",
            LwoWriter().layer(3, "body", 1).points(kSquare).polygons({{0, 1, 2, 3}}).bytes(),
            [](LWO::Layer& layer) {
                // The name comes from the load name and the layer's position, not from the LAYR
                // name "body".
                EXPECT_EQ(layer.name, "obj:0");
                EXPECT_EQ(layer.number, 3);
                EXPECT_EQ(layer.parent, 1);
                // The quad is split into two triangles, the second being corners 0, 2, 3.
                ASSERT_EQ(layer.polygons.size(), 2u);
                for (const LWO::Polygon& p : layer.polygons) {
                    EXPECT_EQ(p.cornerCount, 3);
                    EXPECT_EQ(p.normal.z, 1.0f);
                    // Each triangle is half of the 2 by 1 rectangle, area 1, so its doubled area
                    // is 2; its plane passes through the origin at distance 0.
                    EXPECT_EQ(p.doubledArea, 2.0f);
                    EXPECT_EQ(p.distance, 0.0f);
                    // No PTAG chunk, so no surface is bound.
                    EXPECT_EQ(p.surface, nullptr);
                }
                // Per-point normals are derived from the polygons.
                EXPECT_EQ(layer.cornersOf(layer.polygons[1])[2].point, 3u);
                EXPECT_EQ(layer.points.normals[2].z, 1.0f);
                // The box spans the points: x from 0 to 2, y from 0 to 1.
                EXPECT_EQ(layer.boxMax.x, 2.0f);
                EXPECT_EQ(layer.boxMax.y, 1.0f);
                EXPECT_EQ(layer.boxMin.x, 0.0f);
            }},
        {"TAGS before LAYR, then a second layer",
            LwoWriter().tags({"a", "b"}).layer(1, "first").points(kSquare).layer(2, "second").points({{5, 5, 5}}).bytes(),
            [](LWO::Layer& layer) {
                EXPECT_EQ(layer.number, 1);
                // Tags read before the first LAYR belong to the first layer; the second layer gets
                // none.
                EXPECT_EQ(layer.tags, (std::vector<std::string>{"a", "b"}));
                EXPECT_EQ(layer.points.count(), 4u);
                // Layers form a linked list through next, in file order.
                ASSERT_TRUE(layer.next);
                EXPECT_EQ(layer.next->name, "obj:1");
                EXPECT_EQ(layer.next->number, 2);
                EXPECT_TRUE(layer.next->tags.empty());
                EXPECT_EQ(layer.next->boxMin.x, 5.0f);
                EXPECT_FALSE(layer.next->next);
            }},
        {"a later layer uses the first layer's maps",
            [] {
                LwoWriter lwo;
                lwo.tags({"s"}).layer(0).points(kSquare).polygons({{0, 1, 2}});
                surfaced(lwo, 1, Example::imageBlock(0, 2, {0, 0, 0}, {1, 1, 1}));
                lwo.layer(1).points(kSquare).polygons({{1, 2, 3}}).polygonTags("SURF", {{0, 0}});
                lwo.vertexMap("TXUV", 2, "own", {{0, {0, 0}}});
                return lwo.bytes();
            }(),
            [](LWO::Layer& layer) {
                // Both layers' projection maps are kept on the first layer and numbered in the
                // order they are made: planar_uv_1 serves layer 0 and planar_uv_2 serves layer 1.
                ASSERT_EQ(layer.vertexMaps.size(), 2u);
                EXPECT_EQ(layer.vertexMaps[0]->name, "planar_uv_1");
                EXPECT_EQ(layer.vertexMaps[1]->name, "planar_uv_2");
                EXPECT_EQ(layer.polygons[0].vertexMap, layer.vertexMaps[0].get());
                LWO::Layer& second = *layer.next;
                // The second layer holds no maps or surfaces of its own. Its polygon binds the
                // first layer's surface and the second planar map.
                EXPECT_TRUE(second.vertexMaps.empty());
                EXPECT_TRUE(second.surfaces.empty());
                EXPECT_EQ(second.polygons[0].vertexMap, layer.vertexMaps[1].get());
                EXPECT_EQ(second.polygons[0].surface, layer.surfaces[0].get());
                // The block's map name is the last map made for it, planar_uv_2.
                EXPECT_EQ(layer.surfaces[0]->blocks[0].imageMap.vertexMap, "planar_uv_2");
            }},
        {"PTAG entries of each type",
            [] {
                LwoWriter lwo;
                lwo.tags({"skin", "seven", "smooth"}).layer(0).points(kSquare).polygons({{0, 1, 2}, {0, 2, 3}});
                lwo.polygonTags("SURF", {{0, 0}, {1, 2}, {9, 0}, {1, 9}})
                    .polygonTags("PART", {{1, 1}})
                    .polygonTags("SMGP", {{0, 2}})
                    .polygonTags("COLR", {{0, 1}});
                return lwo.surface("skin", IffData()).surface("skin", IffData()).bytes();
            }(),
            [](LWO::Layer& layer) {
                // 4 SURF, 1 PART, 1 SMGP and 1 COLR give 7 entries, kept in file order with
                // out-of-range polygons and tags included.
                ASSERT_EQ(layer.polygonTags.size(), 7u);
                EXPECT_EQ(layer.polygonTags[3].type, id4("SURF"));
                EXPECT_EQ(layer.polygonTags[3].polygon, 1u);
                // Entry 3 keeps tag 9 even though only 3 tags exist.
                EXPECT_EQ(layer.polygonTags[3].tag, 9);
                EXPECT_EQ(layer.polygonTags[4].type, id4("PART"));
                ASSERT_EQ(layer.surfaces.size(), 2u);
                // Two SURF chunks share the name "skin", and the polygon binds the first.
                EXPECT_EQ(layer.polygons[0].surface, layer.surfaces[0].get()); // the first of the name
                // Polygon 1's SURF tags are 2 and then 9. Neither names a surface chunk, so its
                // surface stays null.
                EXPECT_EQ(layer.polygons[1].surface, nullptr);                  // "smooth" names none
                EXPECT_EQ(layer.polygons[1].part, 1u);
                EXPECT_EQ(layer.polygons[0].smoothingGroup, 2u);
                // Tags a polygon never gets leave its part and smoothing group at 0.
                EXPECT_EQ(layer.polygons[0].part, 0u);
            }},
        {"CLIP paths",
            LwoWriter()
                .layer(0)
                .clip(1, "images/earth/earth.jpg")
                .clip(2, "C:\\maps\\moon.png")
                .chunk("CLIP", IffData().u32(3).sub("XREF", IffData().u32(1).s0("x")))
                .clip(4, "plain.png")
                .bytes(),
            [](LWO::Layer& layer) {
                // The XREF clip is dropped, leaving three clips.
                ASSERT_EQ(layer.clips.size(), 3u);
                // A path with slashes keeps only its last part; a path with backslashes is kept
                // whole.
                EXPECT_EQ(layer.clips[0].fileName, "earth.jpg");
                EXPECT_EQ(layer.clips[1].fileName, "C:\\maps\\moon.png");
                EXPECT_EQ(layer.clips[2].index, 4u);
                EXPECT_EQ(layer.clips[2].fileName, "plain.png");
            }},
        {"a one-entry VMAP and a VMAD of six values",
            LwoWriter()
                .layer(0)
                .points(kSquare)
                .vertexMap("TXUV", 2, "uv", {{2, {0.5f, 0.25f}}})
                .vertexMap("WGHT", 1, "weight", {{0, {1}}, {1, {2}}})
                .discontinuousMap("TXUV", 6, "wide", {{1, 0, {1, 2, 3, 4, 5, 6}}, {3, 7, {6, 5, 4, 3, 2, 1}}})
                .discontinuousMap("TXUV", 2, "later", {})
                .bytes(),
            [](LWO::Layer& layer) {
                ASSERT_EQ(layer.vertexMaps.size(), 2u);
                // A dimension-2 VMAP stores two values per point, and WGHT stores one.
                const LWO::VertexMap& uv = *layer.vertexMaps[0];
                EXPECT_EQ(uv.type, id4("TXUV"));
                EXPECT_EQ(uv.points, std::vector<uint32_t>{2});
                EXPECT_EQ(uv.values, (std::vector<float>{0.5f, 0.25f}));
                EXPECT_EQ(layer.vertexMaps[1]->values, (std::vector<float>{1, 2}));
                // Without polygons no map is bound, but each type's slot takes its map.
                EXPECT_EQ(layer.points.maps[3], &uv);
                EXPECT_EQ(layer.points.maps[1], layer.vertexMaps[1].get());
                ASSERT_EQ(layer.discMaps.size(), 2u); // reverse order, entries too
                EXPECT_EQ(layer.discMaps[0]->name, "later");
                // entries[1] is the first entry written for "wide", since entries are kept in
                // reverse.
                const auto& entries = layer.discMaps[1]->entries;
                ASSERT_EQ(entries.size(), 2u);
                EXPECT_EQ(entries[0].point, 3u);
                EXPECT_EQ(entries[0].polygon, 7u);
                // Only the first four of its six values are compared.
                EXPECT_EQ(std::vector<float>(entries[1].values, entries[1].values + 4), (std::vector<float>{1, 2, 3, 4}));
            }},
        {"envelopes with spans, and a chunk after them",
            LwoWriter()
                .layer(0)
                .chunk("ENVL", IffData()
                                   .vx(3)
                                   .sub("TYPE", IffData().u8(1).u8(2))
                                   .sub("PRE ", IffData().u16(4))
                                   .sub("POST", IffData().u16(5))
                                   .sub("KEY ", IffData().f32(0).f32(1))
                                   .sub("SPAN", IffData().id("HERM").f32(0.5f).f32(0.25f))
                                   .sub("KEY ", IffData().f32(1).f32(2))
                                   .sub("KEY ", IffData().f32(2).f32(3))
                                   .sub("SPAN", IffData().id("TCB ").f32(0.1f).f32(0.2f).f32(0.3f))
                                   .sub("NAME", IffData().s0("skipped")))
                .chunk("ENVL", IffData().vx(0x12345).sub("SPAN", IffData().id("BEZ2").f32(1).f32(2).f32(3).f32(4))
                                   .sub("KEY ", IffData().f32(5).f32(6)))
                .points({{7, 8, 9}})
                .bytes(),
            [](LWO::Layer& layer) {
                ASSERT_EQ(layer.envelopes.size(), 2u);
                // Envelopes are kept in reverse order, so the second ENVL comes first.
                const LWO::Envelope& second = layer.envelopes[0];
                // The index is read as a variable-length value, so 0x12345 fits.
                EXPECT_EQ(second.index, 0x12345u);
                ASSERT_EQ(second.keys.size(), 1u);
                // A SPAN before any key sets the shape the next key takes.
                EXPECT_EQ(second.keys[0].shape, id4("BEZ2")); // a key takes the current span
                EXPECT_EQ(second.keys[0].parameters[3], 4.0f);
                const LWO::Envelope& first = layer.envelopes[1];
                EXPECT_EQ(first.index, 3u);
                EXPECT_EQ(first.type[1], 2);
                EXPECT_EQ(first.pre, 4);
                EXPECT_EQ(first.post, 5);
                // A SPAN sets the shape of the key before it and of later keys until the next
                // SPAN. Keys 0 and 1 take HERM, and key 2 is turned to TCB.
                ASSERT_EQ(first.keys.size(), 3u);
                EXPECT_EQ(first.keys[0].shape, id4("HERM"));
                EXPECT_EQ(first.keys[0].parameters[1], 0.25f);
                EXPECT_EQ(first.keys[1].shape, id4("HERM"));
                EXPECT_EQ(first.keys[1].value, 2.0f);
                // TCB span values go to tension, continuity and bias, so parameters stay 0.
                EXPECT_EQ(first.keys[2].shape, id4("TCB "));
                EXPECT_EQ(first.keys[2].bias, 0.3f);
                EXPECT_EQ(first.keys[2].parameters[0], 0.0f);
                // NAME inside ENVL is skipped, and the PNTS chunk after the envelopes is still
                // read.
                EXPECT_EQ(layer.points.positions[0].z, 9.0f);
            }},
        {"POLS of another type is skipped",
            LwoWriter().layer(0).points(kSquare).polygons({{0, 1, 2, 3}}, "PTCH").polygons({{0, 1}, {}, {3}}).bytes(),
            [](LWO::Layer& layer) {
                // The PTCH polygons are dropped; the FACE polygons of 2, 0 and 1 corners are kept
                // as they are.
                ASSERT_EQ(layer.polygons.size(), 3u);
                EXPECT_EQ(layer.polygons[0].cornerCount, 2);
                EXPECT_EQ(layer.polygons[1].cornerCount, 0);
                EXPECT_EQ(layer.polygons[2].cornerCount, 1);
                // With too few corners for a plane, the normal is zero.
                EXPECT_EQ(layer.polygons[2].normal.length(), 0.0f);
            }},
        {"a later PNTS replaces the points",
            LwoWriter().layer(0).points({{0, 0, 0}}).polygons({{0, 1, 2}}).points(kSquare).bytes(),
            [](LWO::Layer& layer) { EXPECT_EQ(layer.points.count(), 4u); }},
        {"two quads with a texture map: four triangles",
            [] {
                // The map lists points 5 down to 0 with u equal to the point index, so each
                // corner's map position is 5 minus its point.
                std::vector<LwoWriter::MapEntry> map;
                for (uint32_t p = 6; p-- > 0;)
                    map.push_back({p, {float(p), 0}});
                LwoWriter lwo;
                lwo.tags({"s"}).layer(0).points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}});
                lwo.polygons({{0, 1, 2, 3}, {1, 4, 5, 2}}).vertexMap("TXUV", 2, "uv", map);
                return surfaced(lwo, 2, Example::imageBlock(5, 0, {}, {1, 1, 1}, "uv")).bytes();
            }(),
            [](LWO::Layer& layer) {
                // Two quads become four triangles, each bound to the "uv" map named by the UV
                // block.
                ASSERT_EQ(layer.polygons.size(), 4u);
                for (const LWO::Polygon& p : layer.polygons) {
                    EXPECT_EQ(p.vertexMap, layer.vertexMaps[0].get());
                    for (const LWO::Corner& c : layer.cornersOf(p))
                        EXPECT_EQ(c.mapPosition, 5 - c.point);
                }
                // The second quad 1, 4, 5, 2 splits into 1, 4, 5 and 1, 5, 2, so the fourth
                // triangle's third corner is point 2.
                EXPECT_EQ(layer.cornersOf(layer.polygons[3])[2].point, 2u);
            }},
        {"a map of a few points among many",
            [] {
                // Points 0 to 39, with y cycling through 0, 1, 2.
                std::vector<Point> points(40);
                for (size_t i = 0; i < points.size(); ++i)
                    points[i] = {float(i), float(i % 3), 0};
                LwoWriter lwo;
                lwo.tags({"s"}).layer(0).points(points).polygons({{30, 7, 12}, {12, 7, 39}});
                // Point 7 is listed twice, and point 39 sits at position 0.
                lwo.vertexMap("TXUV", 2, "uv", {{39, {0, 0}}, {7, {1, 0}}, {7, {1, 1}}});
                return surfaced(lwo, 2, Example::imageBlock(5, 0, {}, {1, 1, 1}, "uv")).bytes();
            }(),
            [](LWO::Layer& layer) {
                std::vector<uint32_t> positions;
                for (const LWO::Polygon& p : layer.polygons)
                    for (const LWO::Corner& c : layer.cornersOf(p))
                        positions.push_back(c.mapPosition);
                // Corners on point 7 take position 1, its first entry. Point 39 takes 0, and
                // points absent from the map, 30 and 12, also give 0.
                EXPECT_EQ(positions, (std::vector<uint32_t>{0, 1, 0, 0, 1, 0}));
            }},
        {"a quad's discontinuous entry ends with its second triangle",
            [] {
                LwoWriter lwo;
                lwo.tags({"s"}).layer(0).points(kSquare).polygons({{0, 1, 2}, {0, 1, 2, 3}});
                // The discontinuous entry for point 2 names polygon 1, the quad; the entry for
                // point 3 names polygon 5, which does not exist.
                lwo.vertexMap("TXUV", 2, "uv", {{0, {0, 0}}, {1, {1, 0}}, {2, {1, 1}}, {3, {0, 1}}})
                    .discontinuousMap("TXUV", 2, "uv", {{2, 1, {0.9f, 0.1f}}, {3, 5, {0, 0}}});
                return surfaced(lwo, 2, Example::imageBlock(5, 0, {}, {1, 1, 1}, "uv")).bytes();
            }(),
            [](LWO::Layer& layer) {
                ASSERT_EQ(layer.polygons.size(), 3u);
                // Point 2 of triangle 0 has no entry, since its entry belongs to the quad.
                EXPECT_EQ(layer.cornersOf(layer.polygons[0])[2].entry, nullptr); // another polygon's entry
                const LWO::DiscVertexMapEntry* entry = layer.cornersOf(layer.polygons[1])[2].entry;
                ASSERT_TRUE(entry);
                // The quad splits into 0, 1, 2 and 0, 2, 3, so point 2 is corner 2 of one triangle
                // and corner 1 of the other; both share the one entry.
                EXPECT_EQ(layer.cornersOf(layer.polygons[2])[1].entry, entry);
                // The entry's polygon is renumbered to 2, the quad's second triangle.
                EXPECT_EQ(entry->polygon, 2u);
                EXPECT_EQ(entry->values[0], 0.9f);
            }},
        {"transparent surfaces go last",
            [] {
                LwoWriter lwo;
                lwo.tags({"opaque", "glass", "glow"}).layer(0).points(kSquare);
                lwo.polygons({{0, 1, 2}, {1, 2, 3}, {2, 3, 0}, {3, 0, 1}, {0, 2, 3}});
                // Polygons 1 and 4 are glass, 3 is glow, and 0 and 2 are opaque.
                lwo.polygonTags("SURF", {{0, 0}, {1, 1}, {2, 0}, {3, 2}, {4, 1}});
                // TRAN 0 counts as opaque; TRAN 0.5 and ADTR 1 both count as transparent.
                lwo.surface("opaque", IffData().sub("TRAN", IffData().f32(0).vx(0)));
                lwo.surface("glass", IffData().sub("TRAN", IffData().f32(0.5f).vx(0)));
                return lwo.surface("glow", IffData().sub("ADTR", IffData().f32(1).vx(0))).bytes();
            }(),
            [](LWO::Layer& layer) {
                std::vector<uint32_t> firstPoints;
                for (const LWO::Polygon& p : layer.polygons)
                    firstPoints.push_back(layer.cornersOf(p)[0].point);
                // Opaque polygons 0 and 2 come first, then 1, 3 and 4 in their original order,
                // giving first points 0, 2, 1, 3, 0.
                EXPECT_EQ(firstPoints, (std::vector<uint32_t>{0, 2, 1, 3, 0}));
                EXPECT_EQ(layer.polygons[4].surface->name, "glass");
            }},
        {"projection maps are numbered after the maps before them",
            [] {
                LwoWriter lwo;
                lwo.tags({"s"}).layer(0).points(kSquare).polygons({{0, 1, 2}});
                // The UV map read from the file is map 1, so projection maps are numbered from 2.
                lwo.vertexMap("TXUV", 2, "uv", {{0, {0, 0}}});
                // A front projection, which makes no map.
                lwo.surface("front", Example::imageBlock(4, 1, {}, {1, 1, 1}));
                lwo.surface("mapped", Example::imageBlock(5, 1, {}, {1, 1, 1}, "uv"));
                // In "first", the procedural block is passed over, the spherical block gets a map,
                // and the planar block after it gets none.
                lwo.surface("first", IffData()
                                         .sub("BLOK", IffData().sub("PROC", IffData().s0("\x80")))
                                         .raw(Example::imageBlock(2, 1, {}, {1, 1, 1}).bytes())
                                         .raw(Example::imageBlock(0, 1, {}, {1, 1, 1}).bytes()));
                // A cubic projection, which becomes map 3.
                return lwo.surface("second", Example::imageBlock(3, 1, {}, {1, 1, 1})).bytes();
            }(),
            [](LWO::Layer& layer) {
                ASSERT_EQ(layer.vertexMaps.size(), 3u);
                EXPECT_EQ(layer.vertexMaps[1]->name, "sphere_uv_2");
                EXPECT_EQ(layer.vertexMaps[2]->name, "cubic_uv_3");
                // The projection map covers all four points of the layer, not only the triangle's
                // three.
                EXPECT_EQ(layer.vertexMaps[2]->count(), 4u);
                EXPECT_EQ(layer.surfaces[2]->blocks[1].imageMap.vertexMap, "sphere_uv_2");
                EXPECT_EQ(layer.surfaces[2]->blocks[2].imageMap.vertexMap, "");
                // The front block gets no map name.
                EXPECT_EQ(layer.surfaces[0]->blocks[0].imageMap.vertexMap, "");
            }},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        Object object = load(f.bytes);
        ASSERT_TRUE(object);
        f.check(*object);
    }
}

TEST(LWOReader, MalformedObjectsGiveNone)
{
    const std::string good = LwoWriter().layer(0).points(kSquare).polygons({{0, 1, 2}}).bytes();
    // Wraps a body in a FORM header whose size covers the type and the body.
    auto chunks = [&](const IffData& body) {
        return IffData().id("FORM").u32(static_cast<uint32_t>(4 + body.bytes().size())).id("LWO2").raw(body.bytes()).bytes();
    };
    // Overwrites the good object's form size, big-endian, in bytes 4 to 7.
    auto formSize = [&](uint32_t size) {
        std::string bytes = good;
        bytes[4] = char(size >> 24), bytes[5] = char(size >> 16), bytes[6] = char(size >> 8), bytes[7] = char(size);
        return bytes;
    };
    // Each case is a whole file that must not load. In the odd-chunk case the file ends on a
    // one-byte chunk with no pad byte, and the long-chunk case claims 0xFFFFFFF0 bytes.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another form", std::string("FORM\0\0\0\x04LWOB", 12)},
        {"another type", "FORM" + good.substr(4, 4) + "LXOB" + good.substr(12)},
        {"no layer", LwoWriter().chunk("ICON", IffData().u32(0)).bytes()},
        {"points before any layer", LwoWriter().points(kSquare).layer(0).bytes()},
        {"surface before any layer", LwoWriter().surface("s", IffData()).layer(0).bytes()},
        {"a point index beyond the points", LwoWriter().layer(0).points(kSquare).polygons({{0, 1, 4}}).bytes()},
        {"a later PNTS leaves an index beyond",
            LwoWriter().layer(0).points(kSquare).polygons({{0, 1, 3}}).points({{0, 0, 0}}).bytes()},
        {"cut in a chunk", good.substr(0, good.size() - 3)},
        {"form longer than the bytes", formSize(0x7FFFFFFF)},
        {"a chunk longer than its form", chunks(IffData().id("LAYR").u32(0xFFFFFFF0).u16(0))},
        {"odd chunk without its pad", chunks(IffData().chunk("LAYR", IffData().u16(0).u16(0).vec({}).s0("a")).raw(std::string("XXXX\0\0\0\x01z", 9)))},
        {"LAYR shorter than its fields", chunks(IffData().chunk("LAYR", IffData().u16(1).u16(0)))},
        {"a VMAP entry cut short", LwoWriter().layer(0).chunk("VMAP", IffData().id("TXUV").u16(2).s0("uv").vx(0).f32(1)).bytes()},
        {"a string without its end", LwoWriter().layer(0).chunk("TAGS", IffData().raw("abc")).bytes()},
        {"a sub-chunk beyond its chunk",
            LwoWriter().layer(0).chunk("SURF", IffData().s0("s").s0("").id("COLR").u16(40).vec({})).bytes()},
        {"a sub-chunk field beyond its sub-chunk",
            LwoWriter().layer(0).surface("s", IffData().sub("COLR", IffData().f32(1))).bytes()},
        {"an envelope span of an unknown shape",
            LwoWriter().layer(0).chunk("ENVL", IffData().vx(1).sub("SPAN", IffData().id("CUBE"))).bytes()},
    };
    // Every case must give a null object.
    for (const auto& c : cases)
        EXPECT_FALSE(load(c.bytes)) << c.name;
    // Null data with a nonzero size also gives none.
    EXPECT_FALSE(LWO::loadObject("obj", nullptr, 100));

    // Every layer gets a map of every projected surface: thousands of layers
    // against a few hundred surfaces would fill memory out of a small file.
    auto layered = [](int layers, int surfaces) {
        // Each layer gets one point and each surface one planar image block.
        LwoWriter lwo;
        for (int i = 0; i < layers; ++i)
            lwo.layer(static_cast<uint16_t>(i)).points({{0, 0, 0}});
        for (int i = 0; i < surfaces; ++i)
            lwo.surface("s" + std::to_string(i), Example::imageBlock(0, 2, {}, {1, 1, 1}));
        return lwo.bytes();
    };
    Object few = load(layered(40, 10));
    ASSERT_TRUE(few);
    // 40 layers × 10 surfaces = 400 maps, all kept on the first layer.
    EXPECT_EQ(few->vertexMaps.size(), 400u);
    // 2000 × 200 = 400 000 maps is refused, and the load gives nothing.
    EXPECT_FALSE(load(layered(2000, 200)));
    // A form size that stops before the last chunk leaves it unread.
    Object early = load(formSize(4 + 8 + 18));
    ASSERT_TRUE(early);
    EXPECT_EQ(early->points.count(), 0u);
}

TEST(LWOReader, EachReadStartsAfresh)
{
    // The first object fails after its tags were read; the second's tag
    // indices are those it has when read alone.
    const std::string failing = LwoWriter().tags({"x", "y"}).layer(0).polygons({{0, 1, 2}}).bytes();
    LwoWriter second;
    second.tags({"s"}).layer(0).points(kSquare).polygons({{0, 1, 2}});
    const std::string bytes = surfaced(second, 1, IffData()).bytes();
    // The order matters: the failing load must run first.
    EXPECT_FALSE(load(failing));
    Object object = load(bytes);
    ASSERT_TRUE(object);
    // Only "s" is present, none of the failed object's tags.
    EXPECT_EQ(object->tags, std::vector<std::string>{"s"});
    ASSERT_TRUE(object->polygons[0].surface);
    EXPECT_EQ(object->polygons[0].surface->name, "s");
}

// Projections in the file's numbering: PROJ 0 planar, 1 cylindrical, 2
// spherical, 3 cubic; AXIS 0 X, 1 Y, 2 Z.
TEST(LWOFinisher, ProjectionValues)
{
    const float quarterTurn = 0.25f;
    // Planar maps the two coordinates off the axis as (p − centre) / size + 0.5. About x, point
    // (2, 3, 5) with centre (1, 2, 3) and size (2, 4, 16) gives u from z, 2 / 16 + 0.5 = 0.625,
    // and v from y, 1 / 4 + 0.5 = 0.75. A size of 0 gives 0 on that coordinate, and an unknown
    // axis gives 0, 0.
    const struct {
        const char* name;
        uint16_t projection, axis;
        Point centre, size, point;
        float u, v;
    } cases[] = {
        {"planar about z at the centre", 0, 2, {1, 2, 3}, {2, 4, 16}, {1, 2, 3}, 0.5f, 0.5f},
        {"planar about x", 0, 0, {1, 2, 3}, {2, 4, 16}, {2, 3, 5}, 0.625f, 0.75f},
        {"planar about y", 0, 1, {1, 2, 3}, {2, 4, 16}, {2, 3, 5}, 1.0f, 0.625f},
        {"planar about z", 0, 2, {1, 2, 3}, {2, 4, 16}, {2, 3, 5}, 1.0f, 0.75f},
        {"planar about another axis", 0, 7, {1, 2, 3}, {2, 4, 16}, {2, 3, 5}, 0.0f, 0.0f},
        {"planar of size 0", 0, 2, {0, 0, 0}, {0, 1, 1}, {2, 3, 0}, 0.0f, 3.5f},
        {"cylinder about y, on +z", 1, 1, {0, 0, 0}, {1, 2, 1}, {0, 0, 1}, 1.0f, 0.5f},
        {"cylinder about y, on -x", 1, 1, {0, 0, 0}, {1, 2, 1}, {-1, 0, 0}, quarterTurn, 0.5f},
        {"cylinder about y, above", 1, 1, {0, 0, 0}, {1, 2, 1}, {0, 0.5f, 1}, 1.0f, 0.75f},
        {"cylinder about y, t below 0", 1, 1, {0, 0, 0}, {1, 2, 1}, {0, -3.5f, 1}, 1.0f, 0.75f},
        {"cylinder about y, t far below 0", 1, 1, {0, 0, 0}, {1, 2, 1}, {0, -1e30f, 1}, 1.0f, 0.0f},
        {"cylinder about y, size 0", 1, 1, {0, 0, 0}, {1, 0, 1}, {0, 1, 1}, 1.0f, 0.0f},
        {"cylinder about x", 1, 0, {0, 0, 0}, {1, 1, 1}, {0.25f, 0, 1}, quarterTurn, 0.75f},
        {"cylinder about z, on -y", 1, 2, {0, 0, 0}, {1, 1, 1}, {0, -1, 0.25f}, 1.0f, 0.75f},
        {"cylinder about z, on -x", 1, 2, {0, 0, 0}, {1, 1, 1}, {-1, 0, 0}, quarterTurn, 0.5f},
        {"cylinder about another axis", 1, 9, {0, 0, 0}, {1, 1, 1}, {-1, 0, 0}, quarterTurn, 0.5f},
        {"sphere about y, on +x", 2, 1, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, 0.75f, 0.5f},
        {"sphere about y, at the pole", 2, 1, {0, 0, 0}, {1, 1, 1}, {0, 1, 0}, 0.5f, 1.0f},
        {"sphere about y, off the centre", 2, 1, {0, 5, 0}, {9, 9, 9}, {0, 4, -1}, 1.0f, 0.25f},
        {"sphere about x, on +z", 2, 0, {0, 0, 0}, {1, 1, 1}, {0, 0, 1}, 0.75f, 0.5f},
        {"sphere about z, on +y", 2, 2, {0, 0, 0}, {1, 1, 1}, {0, 1, 0}, 0.5f, 0.5f},
        {"sphere about z, at the pole", 2, 2, {0, 0, 0}, {1, 1, 1}, {0, 0, 1}, 0.5f, 0.0f},
    };
    // Cylinder heights map the same way and are brought back by whole units: y −3.5 with size 2
    // gives −1.25, taken to 0.75, while −1e30 ends at 0. For the sphere off its centre, the
    // relative point (0, −1, −1) lies 45° below the equator and gives v 0.25.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object object = load(projected({c.point, {0, 0, 0}, {0, 0, 0}}, c.projection, c.axis, c.centre, c.size));
        ASSERT_TRUE(object);
        ASSERT_EQ(object->vertexMaps.size(), 1u);
        // The measured point is point 0; the two origin points only complete the triangle.
        const auto [u, v] = uvOf(*object->vertexMaps[0], 0);
        EXPECT_NEAR(u, c.u, 1e-6f);
        EXPECT_NEAR(v, c.v, 1e-6f);
    }
    // Projections 4 (front) and 5 (UV) make no map.
    for (uint16_t projection : {4, 5, 40}) {
        // Projections 4, 5 and the unknown 40 make no map.
        Object object = load(projected({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, projection, 1, {}, {1, 1, 1}));
        ASSERT_TRUE(object);
        EXPECT_TRUE(object->vertexMaps.empty()) << projection;
    }
}

TEST(LWOFinisher, CubicProjectionTakesEachFacesAxis)
{
    // A cube whose six faces have points of their own.
    std::vector<Point> points;
    std::vector<std::vector<uint32_t>> faces;
    std::vector<int> axes;
    // axis is the face's normal axis; a and b are the other two axes in cyclic order.
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            const int a = (axis + 1) % 3, b = (axis + 2) % 3;
            std::vector<uint32_t> face;
            // Each face has four points of its own, so no point is shared between faces, and each
            // point's map value follows from one face alone.
            for (const auto& [da, db] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
                Point p{};
                p[axis] = side;
                p[a] = 0.5f * da;
                // Offsets of 0.5 and 0.25 make the faces rectangles rather than squares.
                p[b] = 0.25f * db;
                face.push_back(static_cast<uint32_t>(points.size()));
                points.push_back(p);
            }
            faces.push_back(face);
            axes.push_back(axis);
        }
    LwoWriter lwo;
    lwo.tags({"s"}).layer(0).points(points).polygons(faces);
    // A cubic block centred at (0, 0, 0.5) with size (4, 2, 8).
    Object object = load(surfaced(lwo, faces.size(), Example::imageBlock(3, 0, {0, 0, 0.5f}, {4, 2, 8})).bytes());
    ASSERT_TRUE(object);
    const LWO::VertexMap& map = *object->vertexMaps.at(0);
    EXPECT_EQ(map.name, "cubic_uv_1");
    for (size_t f = 0; f < faces.size(); ++f)
        for (uint32_t point : faces[f]) {
            const Point& p = points[point];
            // Each coordinate maps as (p − centre) / size + 0.5. For point (1, −0.5, −0.25) on the
            // +x face, w = (−0.25 − 0.5) / 8 + 0.5 = 0.40625 and v = −0.5 / 2 + 0.5 = 0.25.
            const float u = p[0] / 4 + 0.5f, v = p[1] / 2 + 0.5f, w = (p[2] - 0.5f) / 8 + 0.5f;
            // A face across x takes (w, v), across y (u, w), and across z (u, v): the face's own
            // axis picks the pair used.
            const std::pair<float, float> expected[] = {{w, v}, {u, w}, {u, v}};
            EXPECT_EQ(uvOf(map, point), expected[axes[f]]) << "face " << f;
        }
}

TEST(LWOFinisher, AngleFunctions)
{
    const float pi = 3.1415925f;
    const struct {
        float a, b, heading;
    } headings[] = {{0, 0, 0}, {0, 1, 0}, {-1, 0, pi / 2}, {1, 0, 3 * pi / 2}, {0, -1, pi}, {-1, -1, 3 * pi / 4}};
    for (const auto& h : headings) {
        // The heading of (a, b) lies in [0, 2π). (0, 1) gives 0, (−1, 0) gives π/2, (0, −1) gives
        // π, and (−1, −1) gives 3π/4.
        const float heading = LWO::xyzToHeading(h.a, h.b);
        EXPECT_NEAR(heading, h.heading, 1e-6f) << h.a << " " << h.b;
        EXPECT_GE(heading, 0.0f);
        EXPECT_LT(heading, 6.2831850f);
    }
    const struct {
        float x, y, z, pitch;
    } pitches[] = {{0, 2, 0, pi / 2}, {0, -2, 0, -pi / 2}, {0, 0, 0, 0}, {1, 1, 0, pi / 4}, {0, -1, 1, -pi / 4}};
    for (const auto& p : pitches) {
        float heading = -1, pitch = -1;
        // Pitch is the angle of y above the x–z plane: (1, 1, 0) gives π/4 and (0, −2, 0) gives
        // −π/2. Both outputs start at −1, so the call must set each one, and the heading must
        // equal xyzToHeading of x and z.
        LWO::xyzToHeadingPitch(p.x, p.y, p.z, heading, pitch);
        EXPECT_NEAR(pitch, p.pitch, 1e-6f) << p.x << " " << p.y << " " << p.z;
        EXPECT_EQ(heading, LWO::xyzToHeading(p.x, p.z));
    }
}

} // namespace
