#include "scene/FaceLiftController.h"

#include <algorithm>

namespace SG {

namespace {

// In the first batch of the material that holds the triangle `from` (at a
// triangle's start), the first such triangle becomes `to`.
void replaceTriangle(Mesh& mesh, const Rend::Shader* material, const uint32_t (&from)[3], const uint32_t (&to)[3])
{
    for (Rend::IndexBatch& batch : mesh.getBatches()) {
        if (batch.getShader().get() != material)
            continue;
        uint32_t* indices = batch.getIndices();
        for (uint32_t i = 0; i + 3 <= batch.getCount(); i += 3) {
            if (std::equal(from, from + 3, indices + i)) {
                std::copy(to, to + 3, indices + i);
                return;
            }
        }
    }
}

} // namespace

bool liftFace(Mesh& mesh, FaceOperation& operation)
{
    std::vector<Face>& faces = mesh.getFaces();
    if (static_cast<uint32_t>(operation.face) >= faces.size())
        return false;
    Face& face = faces[static_cast<uint32_t>(operation.face)];
    const uint32_t former[3] = {face.indices[0], face.indices[1], face.indices[2]};
    for (int k = 0; k < 3; ++k) {
        // A copy, not a reference: adding the vertex may move the array.
        const Vertex corner = mesh.getVertex(former[k]);
        operation.sources[k] = static_cast<int32_t>(former[k]);
        face.indices[k] = mesh.addVertex(corner);
        operation.copies[k] = static_cast<int32_t>(face.indices[k]);
    }
    replaceTriangle(mesh, face.material.get(), former, face.indices);
    operation.built = true;
    return true;
}

} // namespace SG
