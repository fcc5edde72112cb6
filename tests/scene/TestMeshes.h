#pragma once
// Small meshes for the scene-graph tests.
#include "scene/Mesh.h"

#include <string>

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

} // namespace SceneTest
