#pragma once
// The process-wide list of meshes in the order they were added, found by
// exact name, and the loaders that fill it from mesh resources: the own
// ".msh" format and LightWave objects.
#include "core/Ref.h"
#include "core/Resource.h"
#include "scene/LWO.h"
#include "scene/Mesh.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace SG {

class MeshLibrary {
public:
    // The library, created empty on first use and kept while the process runs.
    static MeshLibrary& instance();

    // The first mesh in list order whose name equals the key exactly, or null.
    Core::Ref<Mesh> find(const std::string& name) const;
    // Appends the mesh unless this very mesh is already listed.
    void add(Core::Ref<Mesh> mesh);
    const std::vector<Core::Ref<Mesh>>& getMeshes() const { return meshes; }
    // Releases every mesh. Meshes with GL buffers delete them, so the
    // context that made them must be current.
    void clear() { meshes.clear(); }

    // Builds the mesh named by the resource with the loader its name picks
    // (".cmtf3d", ".lwo", ".msh", searched in this order) and adds it. Null
    // when the bytes give no mesh; throws std::runtime_error
    // "unsupported mesh type: <name>" for any other name.
    Core::Ref<Mesh> load(const Core::Resource& resource);
    // Each null for a resource that is not a mesh resource or bytes that
    // give no mesh. ".cmtf3d" always gives none.
    Core::Ref<Mesh> loadMSH(const Core::Resource& resource);
    Core::Ref<Mesh> loadLWO(const Core::Resource& resource);
    Core::Ref<Mesh> loadCMTF3D(const Core::Resource& resource);

private:
    MeshLibrary() = default;

    std::vector<Core::Ref<Mesh>> meshes;
};

// The vertex made for each discontinuous entry during one conversion.
using SplitVertices = std::unordered_map<const LWO::DiscVertexMapEntry*, uint32_t>;

// Texture coordinates (u, 1 - v) of a polygon with a vertex map bound, set
// on the vertices of its corners' points; a corner with a discontinuous
// entry moves to the one vertex made for that entry (a copy of its point's
// vertex with the entry's coordinate). A bound map without entries or with
// fewer than two values per entry gives (0, 0).
void assignLWOUVs(LWO::Layer& layer, const LWO::Polygon& polygon, std::vector<Vertex>& vertices,
    SplitVertices& splits);

} // namespace SG
