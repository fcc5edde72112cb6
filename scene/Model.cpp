/*
 * Binds a scene node to a library mesh. For meshes kept in client memory, it snapshots the vertex
 * positions so `update` can reset them each frame, before the node's controllers run again.
 */
#include "scene/Model.h"

#include "core/Stream.h"
#include "scene/MeshLibrary.h"

#include <algorithm>

namespace SG {

Model::Model()
{
    collectable = 1;
}

void Model::update(float)
{
    // Without controllers nothing deforms the mesh, so there is nothing to reset.
    if (!mesh || getControllers().empty() || !(mesh->getFlags() & Mesh::ClientMemory) || restPositions.empty())
        return;
    // A controller may have grown or shrunk the mesh since the rest shape
    // was taken.
    const size_t count = std::min<size_t>(restPositions.size(), mesh->getVertexCount());
    std::vector<Vertex>& vertices = mesh->getVertices();
    for (size_t i = 0; i < count; ++i)
        vertices[i].position = restPositions[i];
}

void Model::setMesh(Core::Ref<Mesh> m)
{
    mesh = std::move(m);
    restPositions.clear();
    if (!mesh) {
        setLocalBounds(Vis::BoundingSphere({0.0f, 0.0f, 0.0f}, 1.0f));
        return;
    }
    drawLate = (mesh->getFlags() & Mesh::DrawLate) ? 1 : 0;
    if (mesh->getFlags() & Mesh::ClientMemory) {
        restPositions.reserve(mesh->getVertexCount());
        for (const Vertex& v : mesh->getVertices())
            restPositions.push_back(v.position);
    }
    setLocalBounds(mesh->getBounds());
}

void Model::read(std::istream& in)
{
    Node::read(in);
    // The mesh must already be in the library when the model is read. Otherwise the model gets no
    // mesh and the unit-sphere bounds.
    setMesh(MeshLibrary::instance().find(Core::readString(in)));
}

void Model::write(std::ostream& out)
{
    Node::write(out);
    Core::writeString(out, mesh ? mesh->getName() : std::string());
}

} // namespace SG
