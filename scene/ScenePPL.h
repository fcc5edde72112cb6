#pragma once
// A scene lit per pixel: its visible nodes are drawn once for every
// collected light, each pass with that light alone on and the lighting
// program of the light's kind bound.
#include "render/GLSLProgram.h"
#include "scene/Scene.h"

#include <vector>

namespace SG {

class Light;

class ScenePPL : public Scene {
public:
    // One pass per collected light; none without lights. The passes after
    // the first draw with the blend and depth state the first pass left.
    void render(Collector& collector, Rend::Renderer* renderer, bool keepCamera) override;

    // Unbinds the previous lighting program and binds the one named for
    // the light's kind on the current renderer (none for other kinds or when
    // the renderer holds no program of that name).
    void selectLightProgram(const Light* light);

private:
    // The lights of the current call in drawing order; the node list holds them.
    std::vector<Light*> lights;
    Core::Ref<Rend::GLSLProgram> program;
};

} // namespace SG
