// scene_mesh_draw_child buffers|client: draws a mesh of two batches (six and
// three indices) once, from GL buffers or from client memory, for a call
// trace to show which path drew.
#include "scene/Mesh.h"
#include "support/RendererHarness.h"

#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const bool buffers = std::strcmp(argv[1], "buffers") == 0;
    TestSupport::GLWindow window;
    Core::Ref<Rend::Shader> first(new Rend::Shader("first")), second(new Rend::Shader("second"));
    std::vector<SG::Face> faces(3);
    const uint32_t corners[3][3] = {{0, 1, 2}, {2, 1, 3}, {0, 2, 3}};
    for (int f = 0; f < 3; ++f) {
        std::copy(corners[f], corners[f] + 3, faces[f].indices);
        faces[f].material = f == 1 ? second : first;
    }
    const std::vector<SG::Vertex> vertices = {{{-1, -1, 0}, {}, {}}, {{1, -1, 0}, {}, {}}, {{-1, 1, 0}, {}, {}}, {{1, 1, 0}, {}, {}}};
    Core::Ref<SG::Mesh> mesh(new SG::Mesh(vertices, faces));
    mesh->buildBatches();
    mesh->setFlags(buffers ? SG::Mesh::Buffers : SG::Mesh::ClientMemory);
    mesh->bind();
    for (const Rend::IndexBatch& batch : mesh->getBatches())
        batch.draw(&window.app);
    mesh->unbind();
    return glGetError() == GL_NO_ERROR ? 0 : 1;
}
