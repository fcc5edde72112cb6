#pragma once
// Small meshes for the scene-graph tests.
#include "scene/Controller.h"
#include "scene/Mesh.h"
#include "scene/Model.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace SceneTest {

// A unit square in the xy-plane as two triangles, every normal (9, 9, 9)
// so that a rebuild shows, with the given flags.
inline Core::Ref<SG::Mesh> square(const std::string& name, uint16_t flags)
{
    const Math::Vector3 corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<SG::Vertex> vertices;
    for (const auto& c : corners)
        vertices.push_back({c, {9, 9, 9}, {c.x, c.y}});
    Core::Ref<Rend::Shader> material(new Rend::Shader("square material"));
    std::vector<SG::Face> faces(2);
    faces[0].material = material;
    faces[0].indices[0] = 0;
    faces[0].indices[1] = 1;
    faces[0].indices[2] = 2;
    faces[1].material = material;
    faces[1].indices[0] = 0;
    faces[1].indices[1] = 2;
    faces[1].indices[2] = 3;
    Core::Ref<SG::Mesh> mesh(new SG::Mesh(vertices, faces));
    mesh->setName(name);
    mesh->computeBounds();
    mesh->setFlags(flags);
    return mesh;
}

// A grid of columns x rows squares over the rectangle from the corner, in the
// xy-plane, each square two triangles (corners a b c and a c d, counter-
// clockwise seen from +z), row by row from the bottom; normals +z.
inline Core::Ref<SG::Mesh> grid(const Math::Vector2& corner, const Math::Vector2& size, int columns, int rows,
    uint16_t flags)
{
    std::vector<SG::Vertex> vertices;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const Math::Vector3 p{corner.x + size.x * float(i) / float(columns),
                corner.y + size.y * float(j) / float(rows), 0.0f};
            vertices.push_back({p, {0, 0, 1}, {p.x, p.y}});
        }
    Core::Ref<Rend::Shader> material(new Rend::Shader("grid material"));
    std::vector<SG::Face> faces;
    const auto at = [columns](int i, int j) { return static_cast<uint32_t>(j * (columns + 1) + i); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            for (const auto& corners : {std::array<uint32_t, 3>{at(i, j), at(i + 1, j), at(i + 1, j + 1)},
                     std::array<uint32_t, 3>{at(i, j), at(i + 1, j + 1), at(i, j + 1)}}) {
                SG::Face face;
                face.material = material;
                std::copy(corners.begin(), corners.end(), face.indices);
                faces.push_back(face);
            }
    Core::Ref<SG::Mesh> mesh(new SG::Mesh(vertices, faces));
    mesh->setName("grid");
    mesh->computeBounds();
    mesh->setFlags(flags);
    mesh->buildBatches();
    return mesh;
}

// A model of the mesh with the controllers in list order.
inline Core::Ref<SG::Model> modelOf(Core::Ref<SG::Mesh> mesh, const std::vector<Core::Ref<SG::Controller>>& controllers = {})
{
    Core::Ref<SG::Model> model(new SG::Model);
    model->setMesh(std::move(mesh));
    for (const auto& c : controllers)
        model->addController(c);
    return model;
}

} // namespace SceneTest
