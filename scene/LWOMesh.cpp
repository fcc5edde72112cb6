// LightWave objects as meshes: the first layer's points become vertices,
// its triangles faces with their surfaces' materials.
#include "scene/MaterialIndex.h"
#include "scene/MeshLibrary.h"
#include "scene/MeshResource.h"

#include <memory>

namespace SG {

// For each corner of the polygon, writes a V-flipped UV from the polygon's vertex map onto the
// corner's point. It then points any corner that has a discontinuous entry at a copy of that point
// made for that entry. The corners are rewritten in the layer itself, so loadLWO must call this
// before it copies corner points into a face.
void assignLWOUVs(LWO::Layer& layer, const LWO::Polygon& polygon, std::vector<Vertex>& vertices, SplitVertices& splits)
{
    const LWO::VertexMap* map = polygon.vertexMap;
    if (!map)
        return;
    for (LWO::Corner& corner : layer.cornersOf(polygon)) {
        Math::Vector2 uv;
        if (map->count() > 0 && map->dimension >= 2) {
            // Values are stored `dimension` floats per entry, so with dimension 2 and mapPosition
            // 3 the UV starts at values[6]. A map with no values, or with fewer than two
            // dimensions, leaves uv default-constructed.
            const float* values = &map->values[size_t(map->dimension) * corner.mapPosition];
            uv = {values[0], 1.0f - values[1]};
        }
        // Points are shared between polygons, so the last polygon that writes a point decides its
        // continuous UV.
        vertices[corner.point].texCoord = uv;
        if (!corner.entry)
            continue;
        // Keyed by the entry itself. The first corner that meets an entry gets index
        // vertices.size(), which is where the push below places the copy (with 4 points, index 4).
        // Later corners with the same entry reuse that index.
        const auto [it, added] = splits.try_emplace(corner.entry, static_cast<uint32_t>(vertices.size()));
        if (added) {
            // The copy keeps the original point's position and normal; only its UV comes from the
            // entry.
            Vertex split = vertices[corner.point];
            split.texCoord = {corner.entry->values[0], 1.0f - corner.entry->values[1]};
            vertices.push_back(split);
        }
        corner.point = it->second;
    }
}

Core::Ref<Mesh> MeshLibrary::loadLWO(const Core::Resource& resource)
{
    // Resources that are not MeshResource are refused with nullptr before any parsing.
    if (!dynamic_cast<const MeshResource*>(&resource))
        return nullptr;
    // The deleter frees the whole layer list on every return path, so anything the mesh keeps from
    // the layers must be copied out before this returns.
    const std::unique_ptr<LWO::Layer, decltype(&LWO::freeObject)> object(
        LWO::loadObject(resource.getName().c_str(), resource.getData(), resource.getDataSize()), &LWO::freeObject);
    if (!object)
        return nullptr;
    LWO::Layer& layer = *object; // only the first layer becomes the mesh
    Core::Ref<Mesh> mesh(new Mesh);
    mesh->setName(resource.getName());
    // Normals and Buffers are always set; TexCoords is added below once any polygon has a vertex
    // map.
    uint16_t flags = Mesh::Normals | Mesh::Buffers;
    // Room for a vertex of every discontinuous entry too.
    size_t entries = 0;
    for (const auto& map : layer.discMaps)
        entries += map->entries.size();
    std::vector<Vertex>& vertices = mesh->getVertices();
    // Each discontinuous entry adds at most one split vertex, so the pushes in assignLWOUVs stay
    // within this reserve.
    vertices.reserve(layer.points.count() + entries);
    for (uint32_t i = 0; i < layer.points.count(); ++i)
        vertices.push_back({layer.points.positions[i], layer.points.normals[i], {}});

    MaterialIndex materials;
    SplitVertices splits;
    std::vector<Face>& faces = mesh->getFaces();
    faces.reserve(layer.polygons.size());
    for (const LWO::Polygon& polygon : layer.polygons) {
        if (polygon.vertexMap) {
            flags |= Mesh::TexCoords;
            assignLWOUVs(layer, polygon, vertices, splits);
        }
        // A polygon whose surface tag named no surface gets the material "".
        Core::Ref<Rend::Shader> material = materials.findOrCreate(polygon.surface ? polygon.surface->name : "");
        // Only triangles become faces. Other polygons have already had their UVs and splits
        // applied and their material created above.
        if (polygon.cornerCount != 3)
            continue;
        Face& face = faces.emplace_back();
        const auto corners = layer.cornersOf(polygon);
        for (int k = 0; k < 3; ++k)
            face.indices[k] = corners[k].point;
        // The plane is the polygon's stored normal and distance, not recomputed from the corners.
        face.plane = {polygon.normal.x, polygon.normal.y, polygon.normal.z, polygon.distance};
        face.material = std::move(material);
    }

    mesh->setFlags(flags);
    // Batches and bounds are built only after every face and split vertex exists, so the bounds
    // cover the split copies too.
    mesh->buildBatches();
    mesh->computeBounds();
    add(mesh);
    return mesh;
}

} // namespace SG
