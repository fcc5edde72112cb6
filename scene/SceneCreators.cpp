#include "scene/SceneCreators.h"

#include "core/CreatorRegistry.h"

namespace SG {

void registerCreators()
{
    [[maybe_unused]] Core::CreatorRegistry& registry = Core::CreatorRegistry::instance();
}

} // namespace SG
