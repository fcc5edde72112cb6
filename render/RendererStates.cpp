// The renderer's side of the GL state objects: the state mask, applying each
// kind of state and the texture environment, the per-frame reset, clear
// values and clearing.
#include "render/ARBProgram.h"
#include "render/Extensions.h"
#include "render/GLSLProgram.h"
#include "render/ProgramState.h"
#include "render/Renderer.h"
#include "render/StateMask.h"
#include "render/StateTables.h"
#include "render/States.h"
#include "render/TextureEnv.h"
#include "render/TextureState.h"

#include <GL/glew.h>

namespace Rend {

using Tables::lookup;

// Fills one slot per state kind with a default-constructed object. `resetStates` casts each slot
// to a concrete type by its index alone, so the object in a slot must be of the type its index
// names.
std::array<Core::Ref<State>, StateTypeCount> Renderer::makeDefaultStates()
{
    std::array<Core::Ref<State>, StateTypeCount> states;
    states[AlphaTestType] = new AlphaState();
    states[BlendType] = new BlendState();
    states[CullType] = new CullState();
    states[DitherType] = new DitherState();
    states[FogType] = new FogState();
    states[LogicOpType] = new LogicOpState();
    states[MaterialType] = new MaterialState();
    states[PolygonType] = new PolygonState();
    states[StencilType] = new StencilState();
    // Never applied: the frame reset empties the texture units instead. The
    // program kind has no default object.
    states[TextureType] = new TextureState();
    states[ZBufferType] = new ZBufferState();
    return states;
}

// Guards the array index: a kind below 0 or at or past `StateTypeCount` gives nullptr instead of
// reading outside the array, e.g. `StateTypeCount` itself.
State* Renderer::getDefaultState(StateType kind) const
{
    if (kind < 0 || kind >= StateTypeCount)
        return nullptr;
    return defaultStates[kind].get();
}

// Sets every bit, so each apply method passes its mask test again.
void Renderer::enableAllStates()
{
    stateMask = StateMask::All;
}

namespace {

// Sets or clears only the given bits and keeps the others, e.g. mask 0b1011 with bits 0b0010 and
// on false gives 0b1001.
void setBits(int32_t& mask, int32_t bits, bool on)
{
    mask = on ? (mask | bits) : (mask & ~bits);
}

} // namespace

// These setters toggle one kind's bit. While the bit is clear, the matching apply and restore
// methods return without touching GL, and `resetStates` skips that kind as well.
void Renderer::setBlendStateEnabled(bool enabled)
{
    setBits(stateMask, StateMask::of(BlendType), enabled);
}

void Renderer::setZBufferStateEnabled(bool enabled)
{
    setBits(stateMask, StateMask::of(ZBufferType), enabled);
}

void Renderer::setProgramStateEnabled(bool enabled)
{
    setBits(stateMask, StateMask::of(ProgramType), enabled);
}

namespace {

void enable(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace

// When the test is on but the function index is outside its table, the test is enabled with
// whatever function GL already holds. The off branch also puts the function back to always-pass
// with reference 0.
void Renderer::applyAlphaState(const AlphaState* state)
{
    if (!(stateMask & StateMask::of(AlphaTestType)) || !state)
        return;
    if (state->isEnabled()) {
        glEnable(GL_ALPHA_TEST);
        if (const auto function = lookup(Tables::alphaFunction, state->getFunction()))
            glAlphaFunc(*function, state->getReference());
    } else {
        glDisable(GL_ALPHA_TEST);
        glAlphaFunc(GL_ALWAYS, 0.0f);
    }
}

// The off branch restores additive blending with source-alpha factors before disabling. It touches
// the equation only under EXT_blend_minmax, since `glBlendEquationEXT` comes from that extension.
void Renderer::applyBlendState(const BlendState* state)
{
    if (!(stateMask & StateMask::of(BlendType)) || !state)
        return;
    const Extensions& ext = extensions();
    if (!state->isEnabled()) {
        if (ext.EXT_blend_minmax)
            glBlendEquationEXT(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (ext.EXT_blend_minmax) {
        // Entry 0 of the table is no equation; the subtracting ones need
        // their own extension.
        const auto equation = lookup(Tables::blendEquation, state->getEquation());
        // `equation` is optional, so an empty lookup compares unequal to both subtract modes.
        // Example: subtract with EXT_blend_minmax but without EXT_blend_subtract leaves the
        // previous equation in place.
        const bool subtracts = equation == GLenum(GL_FUNC_SUBTRACT) || equation == GLenum(GL_FUNC_REVERSE_SUBTRACT);
        if (equation && *equation != 0 && (!subtracts || ext.EXT_blend_subtract))
            glBlendEquationEXT(*equation);
    }
    const auto source = lookup(Tables::blendSource, state->getSource());
    const auto destination = lookup(Tables::blendDestination, state->getDestination());
    // Without EXT_blend_func_separate, a separate state falls back to `glBlendFunc` with the
    // colour factors for both colour and alpha. A failed lookup of any factor skips the whole
    // call.
    if (state->isSeparate() && ext.EXT_blend_func_separate) {
        const auto alphaSource = lookup(Tables::blendSource, state->getAlphaSource());
        const auto alphaDestination = lookup(Tables::blendDestination, state->getAlphaDestination());
        if (source && destination && alphaSource && alphaDestination)
            glBlendFuncSeparateEXT(*source, *destination, *alphaSource, *alphaDestination);
    } else if (source && destination) {
        glBlendFunc(*source, *destination);
    }
}

// Unlike the other kinds, a cleared mask bit or a null state does not leave GL as it is. It forces
// counter-clockwise front faces, back-face culling, one-sided lighting and culling off.
void Renderer::applyCullState(const CullState* state)
{
    if (!(stateMask & StateMask::of(CullType)) || !state) {
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
        glDisable(GL_CULL_FACE);
        return;
    }
    enable(GL_CULL_FACE, state->isEnabled());
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, state->isTwoSided() ? 1 : 0);
    // An unknown front-face or cull-face index leaves that GL setting unchanged while culling is
    // still switched as requested.
    if (const auto front = lookup(Tables::frontFace, state->getFrontFace()))
        glFrontFace(*front);
    if (const auto cull = lookup(Tables::cullFace, state->getCullFace()))
        glCullFace(*cull);
}

void Renderer::applyDitherState(const DitherState* state)
{
    if (!(stateMask & StateMask::of(DitherType)) || !state)
        return;
    enable(GL_DITHER, state->isEnabled());
}

// When fog is on, start, end and colour are always written. Mode, density and hint are written
// only when their value is usable.
void Renderer::applyFogState(const FogState* state)
{
    if (!(stateMask & StateMask::of(FogType)) || !state)
        return;
    if (!state->isEnabled()) {
        glDisable(GL_FOG);
        return;
    }
    glEnable(GL_FOG);
    if (const auto mode = lookup(Tables::fogMode, state->getMode()))
        glFogi(GL_FOG_MODE, GLint(*mode));
    // GL refuses a negative density.
    if (state->getDensity() >= 0.0f)
        glFogf(GL_FOG_DENSITY, state->getDensity());
    glFogf(GL_FOG_START, state->getStart());
    glFogf(GL_FOG_END, state->getEnd());
    glFogfv(GL_FOG_COLOR, state->getColor().data());
    if (const auto hint = lookup(Tables::hint, state->getHint()))
        glHint(GL_FOG_HINT, *hint);
}

// An unknown operation index leaves the logic op enabled with GL's current operation.
void Renderer::applyLogicOpState(const LogicOpState* state)
{
    if (!(stateMask & StateMask::of(LogicOpType)) || !state)
        return;
    if (!state->isEnabled()) {
        glDisable(GL_COLOR_LOGIC_OP);
        return;
    }
    glEnable(GL_COLOR_LOGIC_OP);
    if (const auto operation = lookup(Tables::logicOp, state->getOperation()))
        glLogicOp(*operation);
}

// The off branch does not disable colour material. It tracks ambient and diffuse on both faces
// from the current colour, which it sets to the state's diffuse colour.
void Renderer::applyMaterialState(const MaterialState* state)
{
    if (!(stateMask & StateMask::of(MaterialType)) || !state)
        return;
    if (!state->isEnabled()) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
        glColor4fv(state->getDiffuse().data());
        return;
    }
    // The colour-material index chooses between colour material and the
    // material colours; outside its table it chooses nothing.
    const auto colorMaterial = lookup(Tables::colorMaterial, state->getColorMaterial());
    // An index outside the table returns before any GL call, so neither colour material nor
    // material colours change.
    if (!colorMaterial)
        return;
    const auto face = lookup(Tables::face, state->getFace());
    // A nonzero table entry is a GL colour-material mode; an entry of 0 selects explicit material
    // colours below.
    if (*colorMaterial != 0) {
        glEnable(GL_COLOR_MATERIAL);
        // With an unknown face, colour material is enabled but keeps its previous face and mode.
        if (face)
            glColorMaterial(*face, *colorMaterial);
        glColor4fv(state->getDiffuse().data());
        return;
    }
    glDisable(GL_COLOR_MATERIAL);
    if (!face)
        return;
    glMaterialfv(*face, GL_AMBIENT, state->getAmbient().data());
    glMaterialfv(*face, GL_DIFFUSE, state->getDiffuse().data());
    glMaterialfv(*face, GL_SPECULAR, state->getSpecular().data());
    glMaterialfv(*face, GL_EMISSION, state->getEmission().data());
    // GL refuses a shininess outside 0 to 128.
    if (state->getShininess() >= 0.0f && state->getShininess() <= 128.0f)
        glMaterialf(*face, GL_SHININESS, state->getShininess());
}

// The off branch fills the state's own face (when that face is known) and restores smooth shading.
// It does not change other faces.
void Renderer::applyPolygonState(const PolygonState* state)
{
    if (!(stateMask & StateMask::of(PolygonType)) || !state)
        return;
    const auto face = lookup(Tables::face, state->getFace());
    if (!state->isEnabled()) {
        if (face)
            glPolygonMode(*face, GL_FILL);
        glShadeModel(GL_SMOOTH);
        return;
    }
    const auto mode = lookup(Tables::polygonMode, state->getMode());
    // The polygon mode needs both a known face and a known mode; shading is set independently of
    // them.
    if (face && mode)
        glPolygonMode(*face, *mode);
    if (const auto shade = lookup(Tables::shade, state->getShade()))
        glShadeModel(*shade);
}

void Renderer::applyStencilState(const StencilState* state)
{
    if (!(stateMask & StateMask::of(StencilType)) || !state)
        return;
    if (!state->isEnabled()) {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    const auto fail = lookup(Tables::stencilOperation, state->getFail());
    const auto depthFail = lookup(Tables::stencilOperation, state->getDepthFail());
    const auto depthPass = lookup(Tables::stencilOperation, state->getDepthPass());
    // All three operations must be known, otherwise the stencil operations stay as they were. The
    // mask cast keeps the bits, so a mask of -1 becomes all ones.
    if (fail && depthFail && depthPass)
        glStencilOp(*fail, *depthFail, *depthPass);
    if (const auto function = lookup(Tables::comparison, state->getFunction()))
        glStencilFunc(*function, state->getReference(), static_cast<GLuint>(state->getMask()));
}

void Renderer::applyZBufferState(const ZBufferState* state)
{
    if (!(stateMask & StateMask::of(ZBufferType)) || !state)
        return;
    enable(GL_DEPTH_TEST, state->isEnabled());
    if (const auto function = lookup(Tables::comparison, state->getFunction()))
        glDepthFunc(*function);
    // Written even when the test is off; GL does not update the depth buffer while the depth test
    // is disabled, so the write flag only matters once it is enabled.
    glDepthMask(state->getDepthWrite() ? GL_TRUE : GL_FALSE);
}

namespace {

// Parallel tables for S, T, R, Q. `enableTexGen` and `texGen` use the first `count` entries, so
// `count` must not exceed 4.
constexpr GLenum kTexGenCoordinates[] = {GL_S, GL_T, GL_R, GL_Q};
constexpr GLenum kTexGenCapabilities[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};

// Switches generation of the first `count` coordinates (S, T, R, Q) on or off.
void enableTexGen(int count, bool on)
{
    for (int i = 0; i < count; ++i)
        enable(kTexGenCapabilities[i], on);
}

// Generation mode of the first `count` coordinates, switched on.
void texGen(int count, GLint mode)
{
    for (int i = 0; i < count; ++i)
        glTexGeni(kTexGenCoordinates[i], GL_TEXTURE_GEN_MODE, mode);
    enableTexGen(count, true);
}

// Writes the plane of all four coordinates from the environment's four `Color4` values, each taken
// as four plane coefficients.
void texGenPlanes(const TextureEnv& env, GLenum plane)
{
    const Color4* planes[] = {&env.getPlaneS(), &env.getPlaneT(), &env.getPlaneR(), &env.getPlaneQ()};
    for (int i = 0; i < 4; ++i)
        glTexGenfv(kTexGenCoordinates[i], plane, planes[i]->data());
}

// Sphere maps generate S and T only, linear modes all four coordinates, and reflection and normal
// maps S, T and R. The last two are applied only with ARB_texture_cube_map; without it generation
// stays as it was.
void applyTexGen(const TextureEnv& env)
{
    const bool cubeMap = extensions().ARB_texture_cube_map;
    switch (env.getTexGen()) {
    case TextureEnv::TexGenOff:
        enableTexGen(4, false);
        break;
    case TextureEnv::TexGenSphereMap:
        texGen(2, GL_SPHERE_MAP);
        break;
    case TextureEnv::TexGenObjectLinear:
        texGen(4, GL_OBJECT_LINEAR);
        texGenPlanes(env, GL_OBJECT_PLANE);
        break;
    case TextureEnv::TexGenEyeLinear:
        // Eye planes are fixed under the model-view matrix current now.
        texGen(4, GL_EYE_LINEAR);
        texGenPlanes(env, GL_EYE_PLANE);
        break;
    case TextureEnv::TexGenReflectionMap:
        if (cubeMap)
            texGen(3, GL_REFLECTION_MAP);
        break;
    case TextureEnv::TexGenNormalMap:
        if (cubeMap)
            texGen(3, GL_NORMAL_MAP);
        break;
    default: // 1 and anything else: generation stays as it is
        break;
    }
}

// The GL wrap mode of a wrap-field mode, or GL_CLAMP when the driver lacks
// the extension that mode needs.
GLint wrapMode(int mode)
{
    const Extensions& ext = extensions();
    switch (mode) {
    case 0:
        return GL_CLAMP;
    case 1:
        return GL_REPEAT;
    case 2:
        // Each extension-dependent mode degrades to GL_CLAMP. For example, mode 3 on a driver with
        // neither edge-clamp extension gives GL_CLAMP.
        return ext.ARB_texture_border_clamp ? GL_CLAMP_TO_BORDER_ARB : GL_CLAMP;
    case 3:
        return ext.EXT_texture_edge_clamp || ext.SGIS_texture_edge_clamp ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    case 4:
        return ext.ATI_texture_mirror_once ? GL_MIRROR_CLAMP_ATI : GL_CLAMP;
    default:
        return ext.ATI_texture_mirror_once ? GL_MIRROR_CLAMP_TO_EDGE_ATI : GL_CLAMP;
    }
}

// R is set only with EXT_texture3D. The loop bound stops mode 5 for T at bit 16, so T and R try
// modes 0 to 4 only. A coordinate with no bit set keeps its current wrap parameter.
void applyWrap(GLenum target, uint16_t wrap)
{
    constexpr GLenum parameters[] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R};
    const int coordinates = extensions().EXT_texture3D ? 3 : 2;
    for (int coordinate = 0; coordinate < coordinates; ++coordinate) {
        // The lowest mode whose bit is set wins; bits beyond the 16-bit
        // field do not exist, so mode 5 is for S only.
        for (int mode = 0; mode < 6 && 3 * mode + coordinate < 16; ++mode) {
            if (wrap & TextureEnv::wrapBit(mode, coordinate)) {
                glTexParameteri(target, parameters[coordinate], wrapMode(mode));
                break;
            }
        }
    }
}

// A failed table lookup leaves that one environment parameter untouched instead of writing an
// invalid value.
void setEnv(GLenum parameter, std::optional<GLenum> value)
{
    if (value)
        glTexEnvi(GL_TEXTURE_ENV, parameter, GLint(*value));
}

// Each combine parameter is looked up and written on its own, so an unknown index skips only that
// parameter. Three sources and three operands are set per channel.
void applyCombine(const TextureEnv& env)
{
    constexpr GLenum sourceRGB[] = {GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB};
    constexpr GLenum sourceAlpha[] = {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA};
    constexpr GLenum operandRGB[] = {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB};
    constexpr GLenum operandAlpha[] = {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA};
    setEnv(GL_COMBINE_RGB, lookup(Tables::combine, env.getRGBFunction()));
    setEnv(GL_COMBINE_ALPHA, lookup(Tables::combine, env.getAlphaFunction()));
    for (int n = 0; n < 3; ++n)
        setEnv(sourceRGB[n], lookup(Tables::source, env.getSourceRGB(n)));
    for (int n = 0; n < 3; ++n)
        setEnv(sourceAlpha[n], lookup(Tables::source, env.getSourceAlpha(n)));
    for (int n = 0; n < 3; ++n)
        setEnv(operandRGB[n], lookup(Tables::operand, env.getOperandRGB(n)));
    for (int n = 0; n < 3; ++n)
        setEnv(operandAlpha[n], lookup(Tables::operand, env.getOperandAlpha(n)));
    setEnv(GL_RGB_SCALE, lookup(Tables::scale, env.getRGBScale()));
}

// Compared against the raw mode index from the environment, not against the GL value the table
// gives.
constexpr int32_t kEnvModeBlend = 3;
constexpr int32_t kEnvModeCombine = 5;

} // namespace

// GL_COMBINE is written as the mode only with ARB_texture_env_combine, and its parameters need it
// as well. Wrap parameters go to the texture bound on `target`, so the caller must bind first, as
// `applyTextureState` does.
void Renderer::applyTextureEnv(uint32_t target, const Core::Ref<TextureEnv>& env)
{
    if (!env)
        return;
    const bool combine = extensions().ARB_texture_env_combine;
    const auto mode = lookup(Tables::envMode, env->getMode());
    if (mode && (*mode != GLenum(GL_COMBINE) || combine))
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLint(*mode));
    if (env->getMode() == kEnvModeBlend)
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env->getColor().data());
    else if (env->getMode() == kEnvModeCombine && combine)
        applyCombine(*env);
    applyTexGen(*env);
    // A texture that has no target yet has no wrap parameters to set.
    if (target != 0)
        applyWrap(target, env->getWrap());
}

// Switches off only the generation flags `applyTexGen` switched on for the same mode, with the
// same counts and the same cube-map condition. Modes and planes stay set. Off and unlisted modes
// do nothing, and the target is unused.
void Renderer::resetTextureEnv(uint32_t, const Core::Ref<TextureEnv>& env)
{
    if (!env)
        return;
    switch (env->getTexGen()) {
    case TextureEnv::TexGenSphereMap:
        enableTexGen(2, false);
        break;
    case TextureEnv::TexGenObjectLinear:
    case TextureEnv::TexGenEyeLinear:
        enableTexGen(4, false);
        break;
    case TextureEnv::TexGenReflectionMap:
    case TextureEnv::TexGenNormalMap:
        if (extensions().ARB_texture_cube_map)
            enableTexGen(3, false);
        break;
    default:
        break;
    }
}

// Binds by sampler name only when `programBits` equals the GLSL bit exactly; any other value binds
// by unit, and an invalid unit returns before binding. The environment is applied only for a
// non-null texture, using that texture's target.
void Renderer::applyTextureState(const TextureState* state)
{
    if (!(stateMask & StateMask::of(TextureType)) || !state || !state->isEnabled())
        return;
    const Core::Ref<Texture>& texture = state->getTexture();
    if (programBits == kGLSLProgramBit) {
        bindTexture(state->getSamplerName(), texture);
    } else {
        if (!validUnit(state->getUnit()))
            return;
        bindTexture(state->getUnit(), texture);
    }
    if (texture)
        applyTextureEnv(texture->getTarget(), state->getEnvironment());
}

// Mirrors `applyTextureState` with the same tests, so a state applied and then restored unbinds
// the same sampler or unit and undoes the same generation flags.
void Renderer::restoreTextureState(const TextureState* state)
{
    if (!(stateMask & StateMask::of(TextureType)) || !state || !state->isEnabled())
        return;
    const Core::Ref<Texture>& texture = state->getTexture();
    if (programBits == kGLSLProgramBit) {
        unbindTexture(state->getSamplerName(), texture);
    } else {
        if (!validUnit(state->getUnit()))
            return;
        unbindTexture(state->getUnit(), texture);
    }
    if (texture)
        resetTextureEnv(texture->getTarget(), state->getEnvironment());
}

// Tries GLSL first, then vertex, then fragment programs. A program of none of these types is
// ignored.
void Renderer::applyProgramState(const ProgramState* state)
{
    if (!(stateMask & StateMask::of(ProgramType)) || !state || !state->isEnabled() || !state->getProgram())
        return;
    const Core::Ref<Program>& program = state->getProgram();
    if (auto glsl = Core::dynamicCast<GLSLProgram>(program))
        bindGLSLProgram(glsl);
    else if (auto vertex = Core::dynamicCast<VertexProgram>(program))
        bindVertexProgram(vertex);
    else if (auto fragment = Core::dynamicCast<FragmentProgram>(program))
        bindFragmentProgram(fragment);
}

void Renderer::restoreProgramState(const ProgramState* state)
{
    // Uses the same tests and type order as `applyProgramState`, so it unbinds what that method
    // bound for the same state.
    if (!(stateMask & StateMask::of(ProgramType)) || !state || !state->isEnabled() || !state->getProgram())
        return;
    const Core::Ref<Program>& program = state->getProgram();
    if (auto glsl = Core::dynamicCast<GLSLProgram>(program))
        unbindGLSLProgram(glsl);
    else if (auto vertex = Core::dynamicCast<VertexProgram>(program))
        unbindVertexProgram(vertex);
    else if (auto fragment = Core::dynamicCast<FragmentProgram>(program))
        unbindFragmentProgram(fragment);
}

namespace {

// Unchecked cast: it relies on the slot index matching the object's type as filled in
// `makeDefaultStates`.
template <class T>
const T* as(const Core::Ref<State>& state)
{
    return static_cast<const T*>(state.get());
}

} // namespace

// Defaults go through the ordinary apply methods, so kinds whose mask bit is clear keep their GL
// state, except cull, which resets itself. Textures are emptied instead of applied, each bound
// program kind is unbound, then the lights are reset.
void Renderer::resetStates()
{
    applyAlphaState(as<AlphaState>(defaultStates[AlphaTestType]));
    applyBlendState(as<BlendState>(defaultStates[BlendType]));
    applyCullState(as<CullState>(defaultStates[CullType]));
    applyDitherState(as<DitherState>(defaultStates[DitherType]));
    applyFogState(as<FogState>(defaultStates[FogType]));
    applyLogicOpState(as<LogicOpState>(defaultStates[LogicOpType]));
    applyMaterialState(as<MaterialState>(defaultStates[MaterialType]));
    applyPolygonState(as<PolygonState>(defaultStates[PolygonType]));
    applyStencilState(as<StencilState>(defaultStates[StencilType]));
    applyZBufferState(as<ZBufferState>(defaultStates[ZBufferType]));
    unbindAllTextures();
    if (currentVertexProgram)
        unbindVertexProgram(currentVertexProgram);
    if (currentFragmentProgram)
        unbindFragmentProgram(currentFragmentProgram);
    if (currentGLSLProgram)
        unbindGLSLProgram(currentGLSLProgram);
    resetLights();
}

// Each clear setter keeps its own copy of the value and writes it to GL at once, which needs a
// current context.
void Renderer::setClearColor(float r, float g, float b, float a)
{
    clearColor = {r, g, b, a};
    glClearColor(r, g, b, a);
}

void Renderer::setClearAccum(float r, float g, float b, float a)
{
    clearAccum = {r, g, b, a};
    glClearAccum(r, g, b, a);
}

void Renderer::setClearDepth(float depth)
{
    clearDepth = depth;
    glClearDepth(depth);
}

void Renderer::setClearStencil(int32_t stencil)
{
    clearStencil = stencil;
    glClearStencil(stencil);
}

// Bits 1, 2, 4 and 8 select colour, depth, stencil and accumulation; higher bits are ignored. For
// example, 3 clears colour and depth, and 0 calls `glClear` with no buffers.
void Renderer::clear(int32_t mask)
{
    GLbitfield bits = 0;
    if (mask & 1)
        bits |= GL_COLOR_BUFFER_BIT;
    if (mask & 2)
        bits |= GL_DEPTH_BUFFER_BIT;
    if (mask & 4)
        bits |= GL_STENCIL_BUFFER_BIT;
    if (mask & 8)
        bits |= GL_ACCUM_BUFFER_BIT;
    glClear(bits);
}

} // namespace Rend
