#pragma once
// The scene benchmarks' meshes: a grid of about `vertices` vertices (a square
// number of rings and segments) about the origin, as triangles, in client
// memory with normals (flag 16). Ring r lies at radius 1 + spread * r / rings,
// so with a spread the vertices' distances differ.
#include "scene/Mesh.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace SceneBench {

inline Core::Ref<SG::Mesh> sphereGrid(int64_t vertices, float spread = 0.0f)
{
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(vertices))));
    std::vector<SG::Vertex> points;
    for (int r = 0; r < side; ++r) {
        const float theta = 3.1415927f * (static_cast<float>(r) + 0.5f) / static_cast<float>(side);
        const float radius = 1.0f + spread * static_cast<float>(r) / static_cast<float>(side);
        for (int s = 0; s < side; ++s) {
            const float phi = 6.2831855f * static_cast<float>(s) / static_cast<float>(side);
            const Math::Vector3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            points.push_back({n * radius, n, {0, 0}});
        }
    }
    std::vector<SG::Face> faces;
    const auto at = [side](int r, int s) { return static_cast<uint32_t>(r * side + s % side); };
    for (int r = 1; r < side; ++r)
        for (int s = 0; s < side; ++s) {
            SG::Face a, b;
            a.indices[0] = at(r - 1, s);
            a.indices[1] = at(r, s);
            a.indices[2] = at(r, s + 1);
            b.indices[0] = at(r - 1, s);
            b.indices[1] = at(r, s + 1);
            b.indices[2] = at(r - 1, s + 1);
            faces.push_back(a);
            faces.push_back(b);
        }
    Core::Ref<SG::Mesh> mesh(new SG::Mesh(points, faces));
    mesh->setFlags(SG::Mesh::ClientMemory | SG::Mesh::Normals);
    mesh->computeBounds();
    return mesh;
}

} // namespace SceneBench
