/*
 * Draws a scene looked up by name in the scene library. prepare resolves the name at time 0,
 * unprepare drops the reference, and write stores the bound scene's name back into Scene before
 * the node record. A render saves the enable bits and both matrix stacks and sets depth testing,
 * colour material and normalisation. It then updates the scene at the offset time and draws it
 * from the position of the camera found then, or from the origin when there is no camera.
 */
#include "effects/SceneEffect.h"

#include "core/FloatVariable.h"
#include "core/StringVariable.h"
#include "render/Renderer.h"
#include "scene/SceneLibrary.h"

#include <GL/glew.h>

namespace EFX {

namespace {

// The depth, face and blend settings that scene drawing expects, set before
// and again after it.
void setFaceDepthBlend()
{
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

SceneEffect::SceneEffect()
{
    auto name = addParameter<Core::StringVariable>("Scene", "3d scene", std::string());
    name->setFlag1(1);
    name->setNotify(1);
    addParameter<Core::FloatVariable>("Time Offset", "offset time in seconds", 0.0f);
}

void SceneEffect::prepare()
{
    Core::StringValue name;
    getValue("Scene", 0.0f, &name);
    scene = SG::SceneLibrary::instance().find(name.value);
}

void SceneEffect::unprepare()
{
    scene.reset();
}

void SceneEffect::write(std::ostream& out)
{
    // With no scene bound, the saved Scene value becomes empty and replaces whatever name the
    // parameter held.
    const std::string name = scene ? scene->getName() : std::string();
    static_cast<Core::StringVariable&>(parameter("Scene")).setValue(name);
    Node::write(out);
}

void SceneEffect::render(Rend::Renderer*, float time)
{
    if (!scene)
        return;
    // The scene is held for the frame even if drawing rebinds the name.
    const Core::Ref<SG::Scene> drawn = scene;
    // The renderer argument is ignored; all drawing goes through the current renderer.
    Rend::Renderer* renderer = Rend::Renderer::current;
    Core::FloatValue offset;
    getValue("Time Offset", time, &offset);
    const float sceneTime = time + offset.value;

    // GL_ENABLE_BIT restores only the enables. The depth, blend, cull and front-face functions are
    // not part of it, which is why setFaceDepthBlend sets them again after drawing.
    glPushAttrib(GL_ENABLE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_NORMALIZE);
    setFaceDepthBlend();
    // States are reset after the GL setup above and again after drawing, so the scene starts and
    // leaves with the renderer's defaults.
    renderer->resetStates();

    // The scene is updated to sceneTime before the camera is looked up, so both the camera and the
    // drawing use the same time.
    drawn->update(sceneTime);
    const Core::Ref<SG::Node> camera = drawn->findCamera(sceneTime);
    SG::CameraCollector collector(camera ? camera->getWorldPosition() : Math::Vector3{0.0f, 0.0f, 0.0f});
    drawn->render(collector, renderer, false);
    renderer->resetStates();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    setFaceDepthBlend();
    glPopAttrib();
}

} // namespace EFX
