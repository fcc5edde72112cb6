/*
 * Finds the mesh a deformer may change in place: the mesh of the controller's model, unless that
 * mesh draws from buffers.
 */
#include "scene/DeformerFrame.h"

#include "scene/Model.h"

namespace SG {

Core::Ref<Mesh> deformableMesh(const Controller& controller)
{
    const auto* model = dynamic_cast<const Model*>(controller.getNode());
    if (!model)
        return nullptr;
    Core::Ref<Mesh> mesh = model->getMesh();
    if (!mesh || (mesh->getFlags() & Mesh::Buffers))
        return nullptr;
    return mesh;
}

} // namespace SG
