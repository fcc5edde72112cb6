#pragma once
// The window that the scene's GL tests draw in, scenes built over a list of
// nodes, and where GLU puts points on screen.
#include "core/Resource.h"
#include "render/GLSLProgram.h"
#include "scene/Camera.h"
#include "scene/Collector.h"
#include "scene/Group.h"
#include "scene/Scene.h"
#include "support/KeepDriverLoaded.h"
#include "support/RendererHarness.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace SceneTest {

class SceneWindow : public TestSupport::RecordingApplication {
public:
    // A program under the name that writes one constant colour.
    void addColourProgram(const std::string& name, const std::string& colour)
    {
        const std::string text = "#vertexprogram\nvoid main() { gl_Position = ftransform(); }\n"
                                 "#fragmentprogram\nvoid main() { gl_FragColor = vec4(" +
                                 colour + "); }\n";
        Core::Ref<Core::Resource> resource(new Core::Resource);
        resource->setName(name);
        resource->setData(text.data(), static_cast<uint32_t>(text.size()));
        Core::Ref<Rend::GLSLProgram> program(new Rend::GLSLProgram);
        program->load(resource);
        program->setName(name);
        addGLSLProgram(program);
    }
    SceneWindow() : RecordingApplication(TestSupport::testWindow(64, 64))
    {
        open();
        TestSupport::keepDriverLoaded(); // so that the driver's own leaks are named and suppressed
    }
    ~SceneWindow() override { close(); }
    void setViewportSize(int width, int height)
    {
        viewportWidth = width;
        viewportHeight = height;
        glViewport(0, 0, width, height);
    }
};

// A scene over a root group with the children, its camera scheduled at 0.
inline Core::Ref<SG::Scene> sceneOf(const std::vector<Core::Ref<SG::Node>>& children, Core::Ref<SG::Node> camera)
{
    Core::Ref<SG::Scene> scene(new SG::Scene);
    Core::Ref<SG::Node> root(new SG::Group);
    for (const auto& child : children)
        root->addChild(child);
    if (camera) {
        root->addChild(camera);
        scene->addCamera(camera, 0.0f);
    }
    scene->setRoot(root);
    root->updateAll(0.0f);
    return scene;
}

// A perspective camera at the distance from the target, turned by heading
// and pitch (pitch > 0 looks down) so that it looks at the target.
inline Core::Ref<SG::PerspectiveCamera> cameraLookingAt(const Math::Vector3& target, float heading, float pitch,
    float distance)
{
    Core::Ref<SG::PerspectiveCamera> camera(new SG::PerspectiveCamera);
    camera->setPosition({target.x - distance * std::sin(heading),
        target.y + distance * std::sin(pitch) * std::cos(heading),
        target.z + distance * std::cos(pitch) * std::cos(heading)});
    camera->setRotation({heading, pitch, 0.0f});
    camera->updateAll(0.0f);
    return camera;
}

using ScreenPoint = std::array<double, 3>; // window x, y (from the bottom left) and depth
using Polygon = std::vector<ScreenPoint>;

// The GL matrices and viewport of a draw, for gluProject.
struct View {
    double modelView[16], projection[16];
    GLint viewport[4];

    static View current()
    {
        View v;
        glGetDoublev(GL_MODELVIEW_MATRIX, v.modelView);
        glGetDoublev(GL_PROJECTION_MATRIX, v.projection);
        glGetIntegerv(GL_VIEWPORT, v.viewport);
        return v;
    }
    ScreenPoint project(const Math::Vector3& p) const
    {
        ScreenPoint s;
        gluProject(p.x, p.y, p.z, modelView, projection, viewport, &s[0], &s[1], &s[2]);
        return s;
    }
    Polygon project(const std::vector<Math::Vector3>& corners) const
    {
        Polygon out;
        for (const auto& c : corners)
            out.push_back(project(c));
        return out;
    }
};

// The scene over the nodes at the time, drawn through the camera (held
// around the draw), into cleared colour and depth; the view it drew with.
inline View drawScene(SceneWindow& window, SG::Camera* camera, const Core::Ref<SG::Scene>& scene, float time = 0.0f)
{
    scene->update(time);
    window.setCamera(camera);
    const View view = View::current();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SG::CameraCollector collector(camera ? camera->getWorldPosition() : Math::Vector3{});
    scene->render(collector, &window, true);
    window.setCamera(nullptr);
    return view;
}

// RGBA of every pixel of the viewport, rows from the bottom.
inline std::vector<std::array<uint8_t, 4>> readPixels(int width, int height)
{
    std::vector<std::array<uint8_t, 4>> pixels(static_cast<size_t>(width) * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Signed distance in pixels of the point from the convex polygon's edges:
// positive inside, negative outside (the smallest over the edges).
inline double insideBy(const Polygon& polygon, double x, double y)
{
    double area = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const ScreenPoint& a = polygon[i];
        const ScreenPoint& b = polygon[(i + 1) % polygon.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    const double sense = area < 0 ? -1.0 : 1.0;
    double least = 1e30;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const ScreenPoint& a = polygon[i];
        const ScreenPoint& b = polygon[(i + 1) % polygon.size()];
        const double ex = b[0] - a[0], ey = b[1] - a[1];
        const double length = std::hypot(ex, ey);
        if (length == 0)
            return -1e30; // no area
        least = std::min(least, sense * (ex * (y - a[1]) - ey * (x - a[0])) / length);
    }
    return least;
}

// Pixels of the 64 x 64 viewport that disagree with the polygons: more than
// a pixel inside one of them and not drawn, or more than a pixel outside
// all of them and drawn. The band along the edges is not judged.
template <class Drawn>
int coverageErrors(const std::vector<Polygon>& polygons, Drawn&& drawn)
{
    const auto pixels = readPixels(64, 64);
    int errors = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            double inside = -1e30;
            for (const Polygon& p : polygons)
                inside = std::max(inside, insideBy(p, x + 0.5, y + 0.5));
            const bool isDrawn = drawn(pixels[static_cast<size_t>(y) * 64 + x]);
            if ((inside > 1.0 && !isDrawn) || (inside < -1.0 && isDrawn))
                ++errors;
        }
    return errors;
}

} // namespace SceneTest
