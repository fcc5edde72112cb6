/*
 * Draws a scene with per-pixel lighting. render collects the drawable nodes, keeps the lights
 * among them, and draws every node once per light with only that light enabled and its kind's GLSL
 * program bound through selectLightProgram. After the first pass the blend and depth states are
 * locked, so later passes reuse what the first pass set. At the end render switches the program,
 * blend and depth states back on, unbinds the program, clears any camera it set itself, and resets
 * the lights.
 */
#include "scene/ScenePPL.h"

#include "render/Renderer.h"
#include "scene/Camera.h"
#include "scene/Light.h"

namespace SG {

namespace {

// The lighting program's name for a light's kind; null for other kinds.
const char* programName(const Light* light)
{
    if (dynamic_cast<const DirectionalLight*>(light))
        return "ppl_dirlight.glsl";
    if (dynamic_cast<const PointLight*>(light))
        return "ppl_pointlight.glsl";
    if (dynamic_cast<const SpotLight*>(light))
        return "ppl_spotlight.glsl";
    return nullptr;
}

} // namespace

void ScenePPL::selectLightProgram(const Light* light)
{
    // This uses the globally current renderer, not the one passed to render. Without a current
    // renderer nothing changes, and the previous program stays bound.
    Rend::Renderer* renderer = Rend::Renderer::current;
    if (!renderer)
        return;
    if (program) {
        renderer->unbindGLSLProgram(program);
        program.reset();
    }
    const char* name = programName(light);
    // A light kind with no program name, or a name that the renderer lacks, leaves this pass with
    // no program bound, because the old program was already removed above.
    Core::Ref<Rend::GLSLProgram> found = name ? renderer->findGLSLProgram(name) : nullptr;
    // Program state is on only around the bind. Turning it off right after keeps the lighting
    // program in place for the whole pass.
    renderer->setProgramStateEnabled(true);
    if (found) {
        renderer->bindGLSLProgram(found);
        program = found;
    }
    // The nodes' own program states must not replace the lighting program.
    renderer->setProgramStateEnabled(false);
}

void ScenePPL::render(Collector& collector, Rend::Renderer* renderer, bool keepCamera)
{
    const Core::Ref<Node> root = getRoot();
    if (!root)
        return;
    collector.setRoot(root);
    // The time-0 camera stands in for this call only.
    Core::Ref<Node> camera = getCurrentCamera();
    // With keepCamera set, the renderer's camera is left exactly as the caller set it.
    if (!keepCamera) {
        if (!camera)
            camera = findCamera(0.0f);
        // When there is neither a current camera nor one found at time 0, the renderer keeps
        // whatever camera it had.
        if (camera)
            renderer->setCamera(dynamic_cast<Camera*>(camera.get()));
    }
    NodeList& nodes = collectForDrawing(collector);
    // The light list is rebuilt on every call, so lights from an earlier frame are never drawn
    // again.
    lights.clear();
    for (const auto& node : nodes)
        if (auto* light = dynamic_cast<Light*>(node.get()))
            lights.push_back(light);

    // With no lights, the loop never runs and nothing is drawn. For example, with 3 lights pass 0
    // draws with blend and depth free, and passes 1 and 2 draw with them locked.
    for (size_t pass = 0; pass < lights.size(); ++pass) {
        selectLightProgram(lights[pass]);
        renderer->enableLight(lights[pass]);
        drawNodes(nodes, renderer);
        renderer->disableLight(lights[pass]);
        if (pass == 0) {
            renderer->setBlendStateEnabled(false);
            renderer->setZBufferStateEnabled(false);
        }
    }
    nodes.clear();
    // All three states are switched back on so that whatever is drawn next can set them again.
    renderer->setBlendStateEnabled(true);
    renderer->setZBufferStateEnabled(true);
    renderer->setProgramStateEnabled(true);
    if (program) {
        renderer->unbindGLSLProgram(program);
        program.reset();
    }
    // The camera is cleared only when this call set it, so a camera kept by the caller survives.
    if (!keepCamera && camera)
        renderer->setCamera(nullptr);
    renderer->resetLights();
}

} // namespace SG
