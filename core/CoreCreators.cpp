/*
 * Registers the core archive classes under their stream names, so that the registry can turn a
 * stream that names one of them into a new object of that class.
 */
#include "core/CoreCreators.h"

#include "core/CreatorRegistry.h"
#include "core/EnumVariable.h"
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/Property.h"
#include "core/Resource.h"
#include "core/SEL.h"
#include "core/StringVariable.h"
#include "core/VariableMap.h"
#include "core/VectorVariable.h"

namespace Core {

void registerCoreCreators()
{
    // Uses the process-wide instance, which the first call creates.
    CreatorRegistry& registry = CreatorRegistry::instance();
    // Each name is what writeObject stores and readObject looks up; registering a name again
    // replaces its creator.
    registry.registerClass<FloatProperty>("FloatProperty");
    registry.registerClass<IntegerProperty>("IntegerProperty");
    registry.registerClass<StringProperty>("StringProperty");
    registry.registerClass<Resource>("Resource");
    registry.registerClass<StringVariable>("StringVariable");
    registry.registerClass<IntegerVariable>("IntegerVariable");
    registry.registerClass<EnumVariable>("EnumVariable");
    registry.registerClass<FloatVariable>("FloatVariable");
    registry.registerClass<Vector2Variable>("Vector2Variable");
    registry.registerClass<Vector3Variable>("Vector3Variable");
    registry.registerClass<Vector4Variable>("Vector4Variable");
    registry.registerClass<VariableMap>("VariableMap");
    registry.registerClass<SEL>("SEL");
}

} // namespace Core
