/*
 * Implements the window-independent half of the renderer: viewport bookkeeping, texture-unit and
 * program binding, the program and render-target lists, culling-volume extraction, light slots and
 * batch drawing. Every binding is recorded in a member next to its GL call, so getters and
 * unbinding never query GL. Resources, states and scene code reach the renderer through the static
 * current pointer, which the constructor sets and the destructor clears.
 */
#include "render/Renderer.h"

#include "render/Extensions.h"
#include "render/IndexBatch.h"
#include "render/PBufferFBO.h"

#include <GL/glew.h>

namespace Rend {

// Null until a renderer is constructed; while it is null, program resources register nothing and
// program states find nothing.
Renderer* Renderer::current = nullptr;
void (*Renderer::reapplyCamera)(Renderer&) = nullptr;

Renderer::Renderer()
{
    // Pushes the member's initial clear colour, opaque black, into GL.
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    // A second renderer replaces the first as current; the first one's destructor then leaves
    // current untouched.
    current = this;
}

Renderer::~Renderer()
{
    // A deleted renderer must not stay reachable.
    if (current == this)
        current = nullptr;
}

void Renderer::setTitle(const std::string&) {}

void Renderer::setViewport(int width, int height)
{
    // Only the window size is stored. viewportWidth and viewportHeight keep their values until
    // resetViewport, so getViewportAspect still reports the old viewport.
    windowWidth = width;
    windowHeight = height;
    glViewport(0, 0, width, height);
    // Re-applies the held camera so its matrices and culling volume are rebuilt for the new size;
    // nothing happens before setCamera has installed reapplyCamera.
    if (camera && reapplyCamera)
        reapplyCamera(*this);
}

void Renderer::resetViewport()
{
    viewportX = 0;
    viewportY = 0;
    viewportWidth = windowWidth;
    viewportHeight = windowHeight;
    glViewport(viewportX, viewportY, viewportWidth, viewportHeight);
    glDisable(GL_SCISSOR_TEST);
    if (camera && reapplyCamera)
        reapplyCamera(*this);
}

void Renderer::cleanup()
{
    // Texture references are dropped without calling unbind.
    for (auto& binding : unitBindings)
        binding.reset();
    // Current programs are released without being unbound.
    currentVertexProgram.reset();
    currentFragmentProgram.reset();
    currentGLSLProgram.reset();
    vertexPrograms.clear();
    fragmentPrograms.clear();
    glslPrograms.clear();
    // The current target is forgotten without end() before every listed target is destroyed.
    currentRenderTarget.reset();
    for (const auto& target : renderTargets)
        target->destroy();
    renderTargets.clear();
    for (auto& state : defaultStates)
        state.reset();
    // The camera and lights are plain pointers that the renderer does not own; they are only
    // forgotten here.
    camera = nullptr;
    lights.clear();
    lightCount = 0;
    lightMask = 0;
}

// ---- Texture units, programs and render targets ----

namespace {

// The first program or target of the list whose name is the key.
template <class T>
Core::Ref<T> findByName(const std::vector<Core::Ref<T>>& list, std::string_view key)
{
    // Linear scan in insertion order. The add methods do not check for duplicates, so with two
    // programs named "glow" the one added first is found.
    for (const auto& item : list)
        if (item->getName() == key)
            return item;
    return nullptr;
}

void activateUnit(int32_t unit)
{
    // Without ARB_multitexture no unit is selected, so every unit number addresses GL's single
    // texture unit.
    if (extensions().ARB_multitexture)
        glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + unit));
}

} // namespace

void Renderer::setTextureFilter(uint32_t target, int32_t mode)
{
    // Mode 1 and any value below 0 or above 5 take the linear default; modes 3 and 4 give the same
    // filter.
    switch (mode) {
    case 0:
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        break;
    case 2:
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        break;
    case 3:
    case 4:
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
        break;
    case 5:
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        break;
    default:
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        break;
    }
}

void Renderer::bindTexture(int32_t unit, Core::Ref<Texture> texture)
{
    if (!validUnit(unit))
        return;
    // held is a copy, so the texture stays alive through unbindTexture, which clears the slot it
    // came from. Rebinding the same texture costs an unbind followed by a bind.
    if (const Core::Ref<Texture> held = unitBindings[static_cast<size_t>(unit)])
        unbindTexture(unit, held);
    activateUnit(unit);
    if (texture)
        texture->bind();
    unitBindings[static_cast<size_t>(unit)] = std::move(texture);
}

void Renderer::unbindTexture(int32_t unit, Core::Ref<Texture> texture)
{
    if (!validUnit(unit))
        return;
    activateUnit(unit);
    if (texture)
        texture->unbind();
    // The slot is cleared whatever it held. Passing a texture other than the bound one unbinds the
    // one passed and forgets the bound one without unbinding it.
    unitBindings[static_cast<size_t>(unit)].reset();
}

void Renderer::unbindAllTextures()
{
    for (int32_t unit = 0; unit < kTextureUnits; ++unit) {
        Core::Ref<Texture>& binding = unitBindings[static_cast<size_t>(unit)];
        if (!binding)
            continue;
        activateUnit(unit);
        binding->unbind();
        binding.reset();
    }
    // Leaves unit 0 active, so later binds that do not select a unit address unit 0.
    activateUnit(0);
}

Core::Ref<Texture> Renderer::getBoundTexture(int32_t unit) const
{
    return validUnit(unit) ? unitBindings[static_cast<size_t>(unit)] : nullptr;
}

int32_t Renderer::samplerUnit(std::string_view sampler) const
{
    const Extensions& e = extensions();
    // programBits must equal the GLSL bit exactly. With an ARB vertex program also bound, the bits
    // are 5, sampler binding is off and both sampler calls do nothing.
    if (!e.ARB_multitexture || !e.ARB_shader_objects || !e.ARB_vertex_shader || !e.ARB_fragment_shader ||
        !currentGLSLProgram || programBits != kGLSLProgramBit)
        return -1;
    // A unit of 8 or more returned here is later dropped by the range check in bindTexture.
    return currentGLSLProgram->findSampler(sampler);
}

void Renderer::bindTexture(std::string_view sampler, Core::Ref<Texture> texture)
{
    if (const int32_t unit = samplerUnit(sampler); unit >= 0)
        bindTexture(unit, std::move(texture));
}

void Renderer::unbindTexture(std::string_view sampler, Core::Ref<Texture> texture)
{
    if (const int32_t unit = samplerUnit(sampler); unit >= 0)
        unbindTexture(unit, std::move(texture));
}

void Renderer::bindVertexProgram(Core::Ref<VertexProgram> program)
{
    if (!program)
        return;
    // The current program is unbound even when it is the one being bound again.
    if (currentVertexProgram)
        currentVertexProgram->unbind();
    programBits |= kVertexProgramBit;
    currentVertexProgram = program;
    program->bind();
}

void Renderer::unbindVertexProgram(Core::Ref<VertexProgram> program)
{
    if (program)
        program->unbind();
    currentVertexProgram.reset();
    // The current program and the bit are cleared whatever program is passed, even one that is not
    // current.
    programBits &= ~kVertexProgramBit;
}

void Renderer::bindFragmentProgram(Core::Ref<FragmentProgram> program)
{
    if (!program)
        return;
    if (currentFragmentProgram)
        currentFragmentProgram->unbind();
    programBits |= kFragmentProgramBit;
    currentFragmentProgram = program;
    program->bind();
}

void Renderer::unbindFragmentProgram(Core::Ref<FragmentProgram> program)
{
    // Fragment and GLSL unbinding reset the current reference before calling unbind, the vertex
    // one after; the argument keeps the program alive either way.
    currentFragmentProgram.reset();
    if (program)
        program->unbind();
    programBits &= ~kFragmentProgramBit;
}

void Renderer::bindGLSLProgram(Core::Ref<GLSLProgram> program)
{
    if (!program)
        return;
    if (currentGLSLProgram)
        currentGLSLProgram->unbind();
    programBits |= kGLSLProgramBit;
    currentGLSLProgram = program;
    program->bind();
    // "time" is set once per bind, to seconds since resetTimer, and is not updated while the
    // program stays bound.
    program->setUniform1f("time", static_cast<float>(getTime()));
}

void Renderer::unbindGLSLProgram(Core::Ref<GLSLProgram> program)
{
    currentGLSLProgram.reset();
    if (program)
        program->unbind();
    programBits &= ~kGLSLProgramBit;
}

Core::Ref<VertexProgram> Renderer::findVertexProgram(std::string_view name) const
{
    return findByName(vertexPrograms, name);
}

Core::Ref<FragmentProgram> Renderer::findFragmentProgram(std::string_view name) const
{
    return findByName(fragmentPrograms, name);
}

Core::Ref<GLSLProgram> Renderer::findGLSLProgram(std::string_view name) const
{
    return findByName(glslPrograms, name);
}

void Renderer::addVertexProgram(Core::Ref<VertexProgram> program)
{
    vertexPrograms.push_back(std::move(program));
}

void Renderer::addFragmentProgram(Core::Ref<FragmentProgram> program)
{
    fragmentPrograms.push_back(std::move(program));
}

void Renderer::addGLSLProgram(Core::Ref<GLSLProgram> program)
{
    glslPrograms.push_back(std::move(program));
}

Core::Ref<PBuffer> Renderer::createRenderTarget(const std::string& name, int32_t width, int32_t height,
                                                uint8_t mipmap)
{
    Core::Ref<PBuffer> target(new PBufferFBO());
    target->setName(name);
    target->create(width, height, mipmap);
    renderTargets.push_back(target);
    return target;
}

Core::Ref<PBuffer> Renderer::findRenderTarget(const std::string& name) const
{
    return findByName(renderTargets, name);
}

void Renderer::setRenderTarget(const std::string& name)
{
    // The current target is ended even when the same name is set again, so it is ended and begun
    // anew.
    if (currentRenderTarget)
        currentRenderTarget->end();
    if (name == kScreen) {
        currentRenderTarget.reset();
        return;
    }
    currentRenderTarget = findRenderTarget(name);
    if (currentRenderTarget)
        currentRenderTarget->begin();
}

// ---- Scene drawing: the operations that need no scene-graph class ----

float Renderer::getViewportAspect() const
{
    // Example: an 800 by 600 viewport gives 1.333; a viewport still 0 high before the first
    // resetViewport gives 1.
    if (viewportWidth < 1 || viewportHeight < 1)
        return 1.0f;
    return static_cast<float>(viewportWidth) / static_cast<float>(viewportHeight);
}

void Renderer::buildFrustumFromMatrices(Vis::Frustum& out)
{
    float p[16];
    float v[16];
    // Reads GL's matrix stacks as they are at the time of the call, independent of any held
    // camera.
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetFloatv(GL_MODELVIEW_MATRIX, v);
    // Row i of projection x model-view; GL stores element (r, c) at 4 c + r.
    float k[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int j = 0; j < 4; ++j)
                sum += p[4 * j + r] * v[4 * c + j];
            k[r][c] = sum;
        }
    // Each plane is row 3 plus or minus row 0, 1 or 2. For a point inside, -w <= x <= w gives w +
    // x >= 0 and w - x >= 0, so every normal points inward.
    const auto plane = [&](int row, float sign) {
        Math::Plane result{k[3][0] + sign * k[row][0], k[3][1] + sign * k[row][1], k[3][2] + sign * k[row][2],
                           k[3][3] + sign * k[row][3]};
        return result.normalize();
    };
    // Row 0 gives the x planes, row 1 the y planes and row 2 the z planes; w - x is the right
    // plane (index 1) and w + x the left (index 0), and likewise down to near (index 4) and far
    // (index 5).
    out.setPlane(1, plane(0, -1.0f));
    out.setPlane(0, plane(0, 1.0f));
    out.setPlane(3, plane(1, 1.0f));
    out.setPlane(2, plane(1, -1.0f));
    out.setPlane(5, plane(2, -1.0f));
    out.setPlane(4, plane(2, 1.0f));
    out.normalize();
}

void Renderer::pushTransform(const Math::Matrix4& matrix)
{
    glPushMatrix();
    // The transpose converts Matrix4's element order into the column-major order that
    // glMultMatrixf reads.
    glMultMatrixf(matrix.transpose().m);
}

void Renderer::disableLight(SG::Light* light)
{
    if (!light)
        return;
    // Slot i maps to GL_LIGHT0 + i and to bit i of lightMask. Freeing slot 2 clears bit 4, so a
    // mask of 7 becomes 3.
    for (int32_t i = 0; i < lightCount && i < static_cast<int32_t>(lights.size()); ++i) {
        if (lights[static_cast<size_t>(i)] != light)
            continue;
        lights[static_cast<size_t>(i)] = nullptr;
        lightMask &= ~(1u << i);
        glDisable(static_cast<GLenum>(GL_LIGHT0 + i));
        break;
    }
    // Checked even when the light was not found, so disabling an unknown light while no slot is in
    // use also switches lighting off.
    if (lightMask == 0)
        glDisable(GL_LIGHTING);
}

void Renderer::resetLights()
{
    if (lights.empty())
        return;
    // Slots become null, but neither lightCount nor the size of the vector changes.
    for (SG::Light* light : lights)
        if (light)
            disableLight(light);
    lightMask = 0;
}

SG::Light* Renderer::getLight(int32_t slot) const
{
    return slot >= 0 && slot < static_cast<int32_t>(lights.size()) ? lights[static_cast<size_t>(slot)] : nullptr;
}

void Renderer::drawBatches(const std::vector<IndexBatch>& batches)
{
    for (const IndexBatch& batch : batches) {
        batch.draw(this);
        // Adds getCount() / 3, rounded down (a count of 10 adds 3); add keeps the counter from
        // passing INT32_MAX.
        DrawStatistics::add(statistics.triangles, batch.getCount() / 3);
    }
}

} // namespace Rend
