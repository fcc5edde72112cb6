/*
 * Makes each of the renderer library's archive classes constructible by name. Each call pairs one
 * class with the string the factory registry knows it by, so an archive record carrying that
 * string can be turned back into an object of that class. The registry is the process-wide
 * instance, shared with every other library that registers its own classes.
 */
#include "render/RendCreators.h"

#include "core/CreatorRegistry.h"
#include "render/ARBProgram.h"
#include "render/DepthTexture.h"
#include "render/FontResource.h"
#include "render/InternalTexture.h"
#include "render/PBufferTexture.h"
#include "render/ProgramResource.h"
#include "render/ProgramState.h"
#include "render/RendResource.h"
#include "render/Shader.h"
#include "render/States.h"
#include "render/TextureEnv.h"
#include "render/TextureImage.h"
#include "render/TextureState.h"

namespace Rend {

void registerCreators()
{
    // One registry for the whole program, reached through its instance accessor.
    Core::CreatorRegistry& registry = Core::CreatorRegistry::instance();
    registry.registerClass<AlphaState>("AlphaState");
    registry.registerClass<BlendState>("BlendState");
    registry.registerClass<CullState>("CullState");
    registry.registerClass<DitherState>("DitherState");
    registry.registerClass<FogState>("FogState");
    registry.registerClass<LogicOpState>("LogicOpState");
    registry.registerClass<MaterialState>("MaterialState");
    registry.registerClass<PolygonState>("PolygonState");
    // A program state looks up its program by name, at the moment it is read, among the renderer's
    // program lists. The three program resources registered below fill those lists as they are
    // read.
    registry.registerClass<ProgramState>("ProgramState");
    registry.registerClass<StencilState>("StencilState");
    registry.registerClass<TextureState>("TextureState");
    registry.registerClass<ZBufferState>("ZBufferState");
    // The remaining calls cover state sets, texture environments, textures, the renderer's own
    // resource, the font resource and the program resources, in the order of the header's list.
    registry.registerClass<Shader>("Shader");
    registry.registerClass<TextureEnv>("TextureEnv");
    registry.registerClass<DepthTexture>("DepthTexture");
    registry.registerClass<TextureImage>("TextureImage");
    registry.registerClass<RendResource>("RendResource");
    registry.registerClass<FontResource>("FontResource");
    registry.registerClass<GLSLResource>("GLSLResource");
    registry.registerClass<FragmentProgramResource>("FragmentProgramResource");
    registry.registerClass<VertexProgramResource>("VertexProgramResource");
    registry.registerClass<PBufferTexture>("PBufferTexture");
    registry.registerClass<InternalTexture>("InternalTexture");
}

} // namespace Rend
