#include "render/RendCreators.h"

#include "core/CreatorRegistry.h"
#include "render/FontResource.h"
#include "render/Shader.h"
#include "render/States.h"
#include "render/TextureEnv.h"

namespace Rend {

void registerCreators()
{
    Core::CreatorRegistry& registry = Core::CreatorRegistry::instance();
    registry.registerClass<AlphaState>("AlphaState");
    registry.registerClass<BlendState>("BlendState");
    registry.registerClass<CullState>("CullState");
    registry.registerClass<DitherState>("DitherState");
    registry.registerClass<FogState>("FogState");
    registry.registerClass<LogicOpState>("LogicOpState");
    registry.registerClass<MaterialState>("MaterialState");
    registry.registerClass<PolygonState>("PolygonState");
    registry.registerClass<StencilState>("StencilState");
    registry.registerClass<ZBufferState>("ZBufferState");
    registry.registerClass<Shader>("Shader");
    registry.registerClass<TextureEnv>("TextureEnv");
    registry.registerClass<FontResource>("FontResource");
}

} // namespace Rend
