#include "render/Shader.h"

#include "core/ObjectIO.h"
#include "core/Stream.h"
#include "render/ProgramState.h"
#include "render/Renderer.h"
#include "render/States.h"
#include "render/TextureState.h"

#include <algorithm>

namespace Rend {

void Shader::addState(Core::Ref<State> state)
{
    if (!state)
        return;
    if (state->getType() == ProgramType)
        states.insert(states.begin(), std::move(state));
    else
        states.push_back(std::move(state));
}

bool Shader::hasState(int32_t type) const
{
    return std::any_of(states.begin(), states.end(), [type](const auto& s) { return s->getType() == type; });
}

namespace {

// Applies a state through the renderer's operation for its kind. The type is
// fixed by each kind's constructor, so it tells the class.
void applyState(Renderer& renderer, const State* state)
{
    switch (state->getType()) {
    case AlphaTestType:
        renderer.applyAlphaState(static_cast<const AlphaState*>(state));
        break;
    case BlendType:
        renderer.applyBlendState(static_cast<const BlendState*>(state));
        break;
    case CullType:
        renderer.applyCullState(static_cast<const CullState*>(state));
        break;
    case DitherType:
        renderer.applyDitherState(static_cast<const DitherState*>(state));
        break;
    case FogType:
        renderer.applyFogState(static_cast<const FogState*>(state));
        break;
    case LogicOpType:
        renderer.applyLogicOpState(static_cast<const LogicOpState*>(state));
        break;
    case MaterialType:
        renderer.applyMaterialState(static_cast<const MaterialState*>(state));
        break;
    case PolygonType:
        renderer.applyPolygonState(static_cast<const PolygonState*>(state));
        break;
    case StencilType:
        renderer.applyStencilState(static_cast<const StencilState*>(state));
        break;
    case ZBufferType:
        renderer.applyZBufferState(static_cast<const ZBufferState*>(state));
        break;
    case TextureType:
        renderer.applyTextureState(static_cast<const TextureState*>(state));
        break;
    case ProgramType:
        renderer.applyProgramState(static_cast<const ProgramState*>(state));
        break;
    default:
        break;
    }
}

} // namespace

void Shader::apply(Renderer* renderer) const
{
    if (!renderer)
        return;
    for (const auto& state : states)
        applyState(*renderer, state.get());
}

void Shader::restore(Renderer* renderer) const
{
    if (!renderer)
        return;
    // Programs go last, so that textures bound by sampler name are unbound
    // while their GLSL program is still bound.
    std::vector<const ProgramState*> programs;
    for (const auto& state : states) {
        switch (state->getType()) {
        case TextureType:
            renderer->restoreTextureState(static_cast<const TextureState*>(state.get()));
            break;
        case ProgramType:
            programs.push_back(static_cast<const ProgramState*>(state.get()));
            break;
        case CullType:
            // Culling is reset even without a default object.
            renderer->applyCullState(static_cast<const CullState*>(renderer->getDefaultState(CullType)));
            break;
        default:
            if (const State* fallback = renderer->getDefaultState(state->getType()))
                applyState(*renderer, fallback);
            break;
        }
    }
    for (const ProgramState* program : programs)
        renderer->restoreProgramState(program);
}

void Shader::read(std::istream& in)
{
    name = Core::readString(in);
    const uint32_t count = Core::readU32(in);
    states.clear();
    // Every state takes at least its class name from the stream, so a count
    // beyond the data ends in a short read.
    for (uint32_t i = 0; i < count; ++i)
        addState(Core::read<State>(in));
}

void Shader::write(std::ostream& out)
{
    Core::writeString(out, name);
    Core::writeValue(out, static_cast<uint32_t>(states.size()));
    for (const auto& state : states)
        Core::write(out, state);
}

} // namespace Rend
