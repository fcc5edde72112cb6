#include "scene/SceneCreators.h"

#include "core/CreatorRegistry.h"
#include "scene/Mesh.h"

namespace SG {

void registerCreators()
{
    Core::CreatorRegistry& registry = Core::CreatorRegistry::instance();
    registry.registerClass<Mesh>("Mesh");
}

} // namespace SG
