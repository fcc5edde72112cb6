// Finishing a LightWave layer for the mesh conversion. The name lookups and
// the map-position and entry scans are indexed; each finds what a scan of the
// lists in order would find first.
#include "scene/LWO.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace LWO {

namespace {

using Math::Vector3;

constexpr float kPi = 3.1415925f;
constexpr float kTwoPi = 6.2831850f;

enum class Projection { Planar, Cubic, Cylindrical, Spherical };

struct ProjectionKind {
    Projection projection;
    // makeProjectionUVs appends the layer's vertex-map count plus one, so a layer already holding
    // two maps names a planar map "planar_uv_3".
    const char* mapName; // followed by the number of the map in the layer's list
};

// The file's PROJ values (0 planar, 1 cylindrical, 2 spherical, 3 cubic) as
// projections; any other value (4 front, 5 UV, ...) makes no map. The file's
// AXIS values 0, 1, 2 (X, Y, Z) are axes 1, 2, 3; any other is axis 0, which
// the formulas treat as "any other axis".
constexpr ProjectionKind kFileProjections[] = {
    {Projection::Planar, "planar_uv_"},
    {Projection::Cylindrical, "cylinder_uv_"},
    {Projection::Spherical, "sphere_uv_"},
    {Projection::Cubic, "cubic_uv_"},
};
constexpr int kFileAxes[] = {1, 2, 3};

const ProjectionKind* projectionOf(const Block& block)
{
    const uint16_t p = block.imageMap.projection;
    // Only IMAP blocks with a PROJ value of 0 to 3 get a kind; the size check also keeps the table
    // index in range.
    return block.type == id4("IMAP") && p < std::size(kFileProjections) ? &kFileProjections[p] : nullptr;
}

int axisOf(const Block& block)
{
    const uint16_t a = block.imageMap.axis;
    // AXIS 1 (Y) gives axis 2; a value such as 7 gives 0.
    return a < std::size(kFileAxes) ? kFileAxes[a] : 0;
}

struct UV {
    float u = 0.0f;
    float v = 0.0f;
};

// Each coordinate is the offset from the centre in units of the size, shifted so the centre lands
// at 0.5: a point at c.x + s.x/2 gives 1. The axis selects the two coordinates across it; axis 0
// gives (0, 0).
UV planar(const Vector3& p, const TextureMap& map, int axis)
{
    const Vector3& c = map.centre.value;
    const Vector3& s = map.size.value;
    const float u = (p.x - c.x) / s.x + 0.5f;
    const float v = (p.y - c.y) / s.y + 0.5f;
    const float w = (p.z - c.z) / s.z + 0.5f;
    switch (axis) {
    case 1: return {w, v};
    case 2: return {u, w};
    case 3: return {u, v};
    default: return {};
    }
}

// The heading about the chosen axis gives u and the position along it gives v; axis 0 falls to the
// Z case.
UV cylindrical(const Vector3& p, const TextureMap& map, int axis)
{
    const Vector3 d = p - map.centre.value;
    const Vector3& s = map.size.value;
    float h = 0.0f;
    float t = 0.0f;
    switch (axis) {
    case 1:
        h = xyzToHeading(d.z, -d.y);
        t = d.x / s.x + 0.5f;
        break;
    case 2:
        h = xyzToHeading(-d.x, d.z);
        t = d.y / s.y + 0.5f;
        break;
    default:
        h = xyzToHeading(-d.x, -d.y);
        t = d.z / s.z + 0.5f;
        break;
    }
    // Raised by whole turns into [0, 1) when negative, without a loop.
    if (t < 0.0f)
        t = t - std::floor(t);
    // Heading in [0, 2 pi) maps u into (0, 1], reversed: heading 0 gives u = 1.
    return {1.0f - h / kTwoPi, t};
}

UV spherical(const Vector3& p, const TextureMap& map, int axis)
{
    const Vector3 d = p - map.centre.value;
    float heading = 0.0f;
    float pitch = 0.0f;
    switch (axis) {
    case 1: xyzToHeadingPitch(-d.z, -d.x, -d.y, heading, pitch); break;
    case 2: xyzToHeadingPitch(-d.x, -d.y, -d.z, heading, pitch); break;
    default: xyzToHeadingPitch(-d.x, d.z, -d.y, heading, pitch); break;
    }
    // Pitch from -pi/2 to pi/2 maps v from 1 down to 0, so pitch 0 lands at 0.5.
    return {1.0f - heading / kTwoPi, 0.5f - pitch / kPi};
}

// The axis of the largest component of the polygon's normal by its first
// three corners; a polygon of fewer corners has the zero normal (axis 3).
int cubicAxis(const Layer& layer, const Polygon& polygon)
{
    Vector3 n;
    if (polygon.cornerCount >= 3) {
        const auto corners = layer.cornersOf(polygon);
        const auto& at = layer.points.positions;
        const Vector3& p0 = at[corners[0].point];
        n = (at[corners[1].point] - p0).cross(at[corners[2].point] - p0);
        n.normalize();
    }
    // Ties go to the lower axis except against z: a normal of (0.6, 0.6, 0.53) gives axis 1, and
    // three equal components give axis 3.
    const float x = std::abs(n.x), y = std::abs(n.y), z = std::abs(n.z);
    if (x >= y && x > z)
        return 1;
    if (y > x && y > z)
        return 2;
    return 3;
}

void fillProjection(const Layer& layer, const Block& block, Projection projection, VertexMap& map)
{
    const auto& positions = layer.points.positions;
    const TextureMap& textureMap = block.textureMap;
    const int axis = axisOf(block);
    // Values are stored per point, so a point shared by several polygons keeps the coordinate of
    // the last polygon that reaches it; with cubic mapping neighbouring faces may pick different
    // axes for the same point.
    auto put = [&](uint32_t point, UV uv) {
        // Degenerate sizes and centres give no coordinate rather than inf or NaN.
        map.values[2 * point] = std::isfinite(uv.u) ? uv.u : 0.0f;
        map.values[2 * point + 1] = std::isfinite(uv.v) ? uv.v : 0.0f;
    };
    if (projection == Projection::Planar) {
        for (uint32_t i = 0; i < positions.size(); ++i)
            put(i, planar(positions[i], textureMap, axis));
        return;
    }
    // Only points that some polygon uses are written here; the others keep the zeros set by
    // makeProjectionUVs.
    for (const Polygon& polygon : layer.polygons) {
        const int cubic = projection == Projection::Cubic ? cubicAxis(layer, polygon) : 0;
        for (const Corner& corner : layer.cornersOf(polygon)) {
            const Vector3& p = positions[corner.point];
            switch (projection) {
            case Projection::Cubic: put(corner.point, planar(p, textureMap, cubic)); break;
            case Projection::Cylindrical: put(corner.point, cylindrical(p, textureMap, axis)); break;
            default: put(corner.point, spherical(p, textureMap, axis)); break;
            }
        }
    }
}

void computeNormals(Layer& layer)
{
    const auto& positions = layer.points.positions;
    for (Polygon& polygon : layer.polygons) {
        // Polygons of fewer than three corners keep the normal, area and distance they already
        // had.
        if (polygon.cornerCount < 3)
            continue;
        const auto corners = layer.cornersOf(polygon);
        const Vector3& p0 = positions[corners.front().point];
        // Uses the second and last corners, so the normal follows the winding and its length is
        // twice the area of the triangle of the first, second and last corners.
        const Vector3 n = (positions[corners[1].point] - p0).cross(positions[corners.back().point] - p0);
        polygon.doubledArea = n.length();
        polygon.normal = n;
        polygon.normal.normalize();
        // The plane holds the points x with normal·x + distance = 0.
        polygon.distance = -polygon.normal.dot(p0);
    }
    auto& normals = layer.points.normals;
    // Each point's normal is the sum of its polygons' normals weighted by their doubled area, so
    // larger faces pull it further.
    normals.assign(positions.size(), Vector3{});
    for (const Polygon& polygon : layer.polygons)
        for (const Corner& corner : layer.cornersOf(polygon))
            normals[corner.point] = normals[corner.point] + polygon.normal * polygon.doubledArea;
    for (Vector3& normal : normals)
        normal.normalize();
}

template <class T>
std::unordered_map<std::string, T*> firstByName(const std::vector<std::unique_ptr<T>>& list)
{
    std::unordered_map<std::string, T*> index;
    // emplace ignores later duplicates, so the first item of a name wins, as a scan in list order
    // would find.
    for (const auto& item : list)
        index.emplace(item->name, item.get());
    return index;
}

void applyTags(Layer& layer)
{
    const auto surfaces = firstByName(layer.surfaces);
    for (const PolygonTag& tag : layer.polygonTags) {
        // Tags naming a polygon or tag string out of range are skipped.
        if (tag.polygon >= layer.polygons.size() || tag.tag >= layer.tags.size())
            continue;
        Polygon& polygon = layer.polygons[tag.polygon];
        switch (tag.type) {
        case id4("SURF"): {
            const auto it = surfaces.find(layer.tags[tag.tag]);
            // A name matching no surface clears an earlier binding; a later tag for the same
            // polygon overrides an earlier one.
            polygon.surface = it == surfaces.end() ? nullptr : it->second;
            break;
        }
        // Smoothing group and part store the tag index itself.
        case id4("SMGP"): polygon.smoothingGroup = tag.tag; break;
        case id4("PART"): polygon.part = tag.tag; break;
        default: break;
        }
    }
}

// The map named by the first IMAP block of the surface that names one in the index.
template <class T>
T* mapOfSurface(const Surface& surface, const std::unordered_map<std::string, T*>& index)
{
    for (const Block& block : surface.blocks) {
        if (block.type != id4("IMAP"))
            continue;
        const auto it = index.find(block.imageMap.vertexMap);
        if (it != index.end())
            return it->second;
    }
    return nullptr;
}

// Each point's first position in a map (0 for a point it does not hold).
// A table by point when the map holds a good part of the points; else its
// entries sorted by point, so that memory stays within the map's own size.
class FirstPositions {
public:
    // Dense when there are at most four points per entry: 1000 points and a map of 300 entries
    // give a table, 2000 points the sorted list. The size_t keeps 4 × count from overflowing.
    FirstPositions(const VertexMap& map, uint32_t pointCount) : dense(pointCount <= 4 * size_t(map.count()))
    {
        if (dense) {
            byPoint.assign(pointCount, {0, 0});
            // Scanning backwards lets the lowest position of a repeated point be written last;
            // points beyond the layer are ignored.
            for (uint32_t k = map.count(); k-- > 0;)
                if (map.points[k] < pointCount)
                    byPoint[map.points[k]].second = k;
            return;
        }
        byPoint.reserve(map.count());
        for (uint32_t k = 0; k < map.count(); ++k)
            byPoint.push_back({map.points[k], k});
        // Pairs sort by point, then position, so the lower bound of (point, 0) lands on the
        // point's smallest position.
        std::sort(byPoint.begin(), byPoint.end());
    }

    uint32_t of(uint32_t point) const
    {
        if (dense)
            return byPoint[point].second;
        const auto it = std::lower_bound(byPoint.begin(), byPoint.end(), std::pair<uint32_t, uint32_t>{point, 0});
        return it != byPoint.end() && it->first == point ? it->second : 0;
    }

private:
    bool dense;
    std::vector<std::pair<uint32_t, uint32_t>> byPoint; // (point, first position)
};

void bindVertexMaps(Layer& layer)
{
    // An empty layer or one without maps also leaves the point list's map slots unset.
    if (layer.points.count() == 0 || layer.vertexMaps.empty())
        return;
    const auto maps = firstByName(layer.vertexMaps);
    std::unordered_map<const VertexMap*, FirstPositions> positions;
    for (Polygon& polygon : layer.polygons) {
        if (!polygon.surface)
            continue;
        polygon.vertexMap = mapOfSurface(*polygon.surface, maps);
        if (!polygon.vertexMap)
            continue;
        // try_emplace builds each map's index once and reuses it for every later polygon on that
        // map.
        const FirstPositions& first = positions.try_emplace(polygon.vertexMap, *polygon.vertexMap, layer.points.count()).first->second;
        for (Corner& corner : layer.cornersOf(polygon))
            corner.mapPosition = first.of(corner.point);
    }
    // Later maps of a slot's type replace earlier ones, so the last map of each type, projection
    // maps included, ends up in the slot.
    for (const auto& map : layer.vertexMaps)
        for (size_t slot = 0; slot < std::size(kMapSlotTypes); ++slot)
            if (map->type == kMapSlotTypes[slot])
                layer.points.maps[slot] = map.get();
}

// A discontinuous map's entries grouped by polygon, each group in list order.
class EntriesByPolygon {
public:
    explicit EntriesByPolygon(DiscVertexMap& map)
    {
        for (DiscVertexMapEntry& e : map.entries)
            entries.push_back(&e);
        // A stable sort keeps list order inside each polygon's group, which equal_range then
        // returns.
        std::stable_sort(entries.begin(), entries.end(),
            [](const DiscVertexMapEntry* a, const DiscVertexMapEntry* b) { return a->polygon < b->polygon; });
    }
    std::span<DiscVertexMapEntry* const> of(uint32_t polygon) const
    {
        const auto [from, to] = std::equal_range(entries.begin(), entries.end(), polygon, Order{});
        return {from, to};
    }

private:
    struct Order {
        bool operator()(const DiscVertexMapEntry* e, uint32_t p) const { return e->polygon < p; }
        bool operator()(uint32_t p, const DiscVertexMapEntry* e) const { return p < e->polygon; }
    };
    std::vector<DiscVertexMapEntry*> entries;
};

void bindDiscontinuousMaps(Layer& layer)
{
    const auto maps = firstByName(layer.discMaps);
    std::unordered_map<const DiscVertexMap*, EntriesByPolygon> grouped;
    for (size_t i = 0; i < layer.polygons.size(); ++i) {
        const Polygon& polygon = layer.polygons[i];
        if (!polygon.surface)
            continue;
        DiscVertexMap* map = mapOfSurface(*polygon.surface, maps);
        if (!map)
            continue;
        const EntriesByPolygon& byPolygon = grouped.try_emplace(map, *map).first->second;
        const auto corners = layer.cornersOf(polygon);
        uint32_t bound = 0;
        for (DiscVertexMapEntry* entry : byPolygon.of(static_cast<uint32_t>(i))) {
            if (bound > polygon.cornerCount)
                break;
            // An entry binds the first corner naming its point; a later entry for the same point
            // rebinds that corner.
            const auto corner = std::find_if(corners.begin(), corners.end(),
                [entry](const Corner& c) { return c.point == entry->point; });
            if (corner != corners.end()) {
                corner->entry = entry;
                ++bound;
            }
        }
    }
}

// Polygons of more than three corners become fans of triangles in their
// place; the bound entries of each polygon take its new position.
void triangulate(Layer& layer)
{
    size_t polygonCount = 0;
    for (const Polygon& polygon : layer.polygons)
        polygonCount += polygon.cornerCount > 3 ? polygon.cornerCount - 2 : 1;
    // The counts are equal only when no polygon has more than three corners.
    if (polygonCount == layer.polygons.size())
        return; // nothing to cut
    std::vector<Polygon> polygons;
    std::vector<Corner> corners;
    polygons.reserve(polygonCount);
    // Every new polygon has at most three corners, so this reserve is an upper bound.
    corners.reserve(3 * polygonCount);
    auto append = [&](const Polygon& from, std::initializer_list<Corner> taken) {
        Polygon polygon = from;
        polygon.firstCorner = static_cast<uint32_t>(corners.size());
        polygon.cornerCount = static_cast<uint16_t>(taken.size());
        for (const Corner& corner : taken) {
            corners.push_back(corner);
            // The first corner goes into every triangle of a fan, so its entry ends on the last
            // one: a pentagon starting at new position 4 gives triangles 4 to 6 and that entry
            // names 6.
            if (corner.entry)
                corner.entry->polygon = static_cast<uint32_t>(polygons.size());
        }
        polygons.push_back(polygon);
    };
    for (const Polygon& polygon : layer.polygons) {
        const auto c = layer.cornersOf(polygon);
        switch (c.size()) {
        case 0: append(polygon, {}); break;
        case 1: append(polygon, {c[0]}); break;
        case 2: append(polygon, {c[0], c[1]}); break;
        default:
            // A quad c0 to c3 becomes (c0, c1, c2) and (c0, c2, c3), each copying the polygon's
            // normal, surface and maps.
            for (size_t k = 1; k + 1 < c.size(); ++k)
                append(polygon, {c[0], c[k], c[k + 1]});
            break;
        }
    }
    layer.polygons = std::move(polygons);
    layer.corners = std::move(corners);
}

void computeBox(Layer& layer)
{
    const auto& positions = layer.points.positions;
    if (positions.empty())
        return;
    // Starting from the first point keeps min at or below max, so only one bound needs checking
    // per component.
    layer.boxMin = layer.boxMax = positions[0];
    for (const Vector3& p : positions)
        for (float Vector3::*axis : {&Vector3::x, &Vector3::y, &Vector3::z}) {
            if (p.*axis < layer.boxMin.*axis)
                layer.boxMin.*axis = p.*axis;
            else if (p.*axis > layer.boxMax.*axis)
                layer.boxMax.*axis = p.*axis;
        }
}

bool transparent(const Polygon& polygon)
{
    const Surface* s = polygon.surface;
    // Only the stored values count; the envelopes on them are not consulted.
    return s && (s->transparency.value != 0.0f || s->additiveTransparency.value != 0.0f);
}

} // namespace

float xyzToHeading(float a, float b)
{
    // atan2(1, 0) is pi/2, so the heading is -pi/2, raised to 3 pi/2.
    float h = -std::atan2(a, b);
    if (h < 0.0f)
        h += kTwoPi;
    return h;
}

void xyzToHeadingPitch(float x, float y, float z, float& heading, float& pitch)
{
    heading = xyzToHeading(x, z);
    const float r = std::sqrt(x * x + z * z);
    // Zero radius means straight up or down from the origin of the pair, where the division is
    // undefined; the exact origin gets pitch 0.
    if (r == 0.0f)
        pitch = y > 0.0f ? kPi / 2 : y < 0.0f ? -kPi / 2 : 0.0f;
    else
        pitch = std::atan(y / r);
}

void makeProjectionUVs(Layer& layer)
{
    // A layer without surfaces gets no projection maps; the break below gives each surface at most
    // one.
    for (const auto& surface : layer.surfaces)
        for (Block& block : surface->blocks) {
            const ProjectionKind* kind = projectionOf(block);
            if (!kind)
                continue;
            auto map = std::make_unique<VertexMap>();
            map->type = id4("TXUV");
            map->dimension = 2;
            map->name = kind->mapName + std::to_string(layer.vertexMaps.size() + 1);
            map->points.resize(layer.points.count());
            for (uint32_t i = 0; i < map->count(); ++i)
                map->points[i] = i;
            // Zeros remain for points the projection does not reach.
            map->values.assign(2 * size_t(map->count()), 0.0f);
            fillProjection(layer, block, kind->projection, *map);
            // The block now names the new map, so the binding that runs after this finds it by
            // name.
            block.imageMap.vertexMap = map->name;
            layer.vertexMaps.push_back(std::move(map));
            break;
        }
}

void finishLayer(Layer& layer, const char* objectName, int32_t position)
{
    // The order matters: tags must bind surfaces before maps are made and bound, discontinuous
    // entries must be bound before triangulation renumbers their polygons, and normals come from
    // the uncut polygons, which the triangles copy.
    computeNormals(layer);
    applyTags(layer);
    makeProjectionUVs(layer);
    bindVertexMaps(layer);
    bindDiscontinuousMaps(layer);
    triangulate(layer);
    computeBox(layer);
    // Opaque polygons come first; both groups keep their order.
    std::stable_partition(layer.polygons.begin(), layer.polygons.end(), [](const Polygon& p) { return !transparent(p); });
    layer.name = std::string(objectName) + ":" + std::to_string(position);
}

} // namespace LWO
