#include "core/CoreCreators.h"

#include "core/CreatorRegistry.h"
#include "core/Property.h"
#include "core/Resource.h"

namespace Core {

void registerCoreCreators()
{
    CreatorRegistry& registry = CreatorRegistry::instance();
    registry.registerClass<FloatProperty>("FloatProperty");
    registry.registerClass<IntegerProperty>("IntegerProperty");
    registry.registerClass<StringProperty>("StringProperty");
    registry.registerClass<Resource>("Resource");
}

} // namespace Core
