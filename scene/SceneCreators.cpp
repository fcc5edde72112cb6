#include "scene/SceneCreators.h"

#include "core/CreatorRegistry.h"
#include "scene/Mesh.h"
#include "scene/MeshResource.h"

namespace SG {

void registerCreators()
{
    Core::CreatorRegistry& registry = Core::CreatorRegistry::instance();
    registry.registerClass<Mesh>("Mesh");
    registry.registerClass<MeshResource>("MeshResource");
}

} // namespace SG
