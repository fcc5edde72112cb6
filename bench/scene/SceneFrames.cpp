// A scene of 1 000 models sharing one small mesh in GL buffers, lit by one
// directional light, drawn by a scene effect through the test harness at
// 1024 x 768, against a bare loop that draws the same buffers with
// glDrawElements under the same model-view matrices, in the scene's drawing
// order, with the same light, material, depth and face state, as a node of
// the same track in the same frame.
//   scene_frames [benchmark options]
#include "FrameBench.h"
#include "examples/DemoBuilder.h"
#include "examples/MeshFiles.h"
#include "examples/Parameters.h"
#include "effects/SceneEffect.h"
#include "scene/Camera.h"
#include "scene/Group.h"
#include "scene/Light.h"
#include "scene/MeshLibrary.h"
#include "scene/Model.h"
#include "scene/SceneLibrary.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 10; // models per grid edge: 1 000 in all
constexpr float kSpacing = 2.2f;
constexpr float kSceneTime = 0.5f; // the scene effect runs over [0, 1)
constexpr float kEmptyTime = 1.5f; // nothing runs then
const char* const kMesh = "ring.msh";

Core::Ref<SG::Scene> crowd()
{
    const auto mesh = SG::MeshLibrary::instance().find(kMesh);
    Core::Ref<SG::Node> root(new SG::Group);
    root->setName("crowd");
    const float middle = 0.5f * static_cast<float>(kSide - 1);
    for (int i = 0; i < kSide * kSide * kSide; ++i) {
        Core::Ref<SG::Model> model(new SG::Model);
        model->setName("model " + std::to_string(i));
        model->setMesh(mesh);
        const auto at = [&](int k) { return (static_cast<float>(k) - middle) * kSpacing; };
        model->setPosition({at(i % kSide), at(i / kSide % kSide), at(i / (kSide * kSide))});
        model->setRotation({0.3f * static_cast<float>(i % 7), 0.2f * static_cast<float>(i % 5), 0.0f});
        root->addChild(model);
    }
    Core::Ref<SG::Node> sun(new SG::DirectionalLight);
    sun->setName("sun");
    sun->setRotation({0.6f, 0.8f, 0.0f});
    root->addChild(sun);
    // The whole grid lies well inside the view.
    Core::Ref<SG::Node> camera(new SG::PerspectiveCamera);
    camera->setName("camera");
    camera->setPosition({0.0f, 0.0f, 42.0f});
    root->addChild(camera);
    Core::Ref<SG::Scene> scene(new SG::Scene);
    scene->setName("crowd");
    scene->setRoot(root);
    scene->addCamera(camera, 0.0f);
    return scene;
}

std::string archive()
{
    Example::DemoBuilder demo;
    // A ring of 256 triangles with normals, drawn from GL buffers.
    demo.addMesh(kMesh, Example::mshFile(Example::torus(0.6f, 0.25f, 16, 8, "plain")),
        SG::Mesh::Normals | SG::Mesh::Buffers);
    demo.addScene(crowd());
    Core::Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 2.0f});
    Core::Ref<EFX::SceneEffect> view(new EFX::SceneEffect);
    view->setInterval({0.0f, 1.0f});
    Example::setString(*view, "Scene", "crowd");
    track->addChild(view);
    demo.setTrack(track);
    return demo.bytes();
}

// What the bare loop draws, as plain GL values: the projection, the view,
// each drawn model's model-view in the scene's order, the mesh's buffers
// and the light as the renderer sets it.
struct BareFrame {
    std::array<float, 16> projection{};
    std::array<float, 16> view{};
    std::vector<std::array<float, 16>> modelViews;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei stride = 0;
    uintptr_t normalOffset = 0;
    GLsizei indexCount = 0;
    bool lit = false;
    std::array<float, 4> lightPosition{};
    Rend::Color4 ambient{}, diffuse{}, specular{};
};

// Takes the scene as the scene effect leaves it after a frame, and collects
// and sorts its nodes through the camera as the scene does.
BareFrame bareFrame()
{
    TestSupport::TrackHarness& h = Bench::harness();
    h.frame(kSceneTime);
    const auto scene = SG::SceneLibrary::instance().find("crowd");
    if (!scene)
        throw std::runtime_error("the scene did not load");
    auto camera = scene->findCamera(kSceneTime);
    BareFrame frame;
    h.setCamera(dynamic_cast<SG::Camera*>(camera.get()));
    glGetFloatv(GL_PROJECTION_MATRIX, frame.projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, frame.view.data());
    SG::CameraCollector collector(camera->getWorldPosition());
    collector.setRoot(scene->getRoot());
    SG::NodeList nodes;
    collector.collect(nodes);
    SG::Scene::sortForDrawing(nodes);
    for (const auto& node : nodes) {
        if (const auto light = Core::dynamicCast<SG::DirectionalLight>(node)) {
            Math::Vector3 direction;
            light->getWorldAxisZ(direction);
            frame.lit = true;
            frame.lightPosition = {direction.x, direction.y, direction.z, 0.0f};
            frame.ambient = light->getAmbient();
            frame.diffuse = light->getDiffuse();
            frame.specular = light->getSpecular();
        }
        const auto model = Core::dynamicCast<SG::Model>(node);
        if (!model)
            continue;
        const SG::Mesh& mesh = *model->getMesh();
        frame.vertexBuffer = mesh.getVertexBuffer();
        frame.indexBuffer = mesh.getIndexBuffer();
        frame.stride = static_cast<GLsizei>(mesh.getStride());
        frame.normalOffset = mesh.getAttributeOffsets()[1];
        frame.indexCount = static_cast<GLsizei>(mesh.getBatches().front().getCount());
        glLoadMatrixf(frame.view.data());
        glMultMatrixf(node->getWorldMatrix().transpose().m);
        glGetFloatv(GL_MODELVIEW_MATRIX, frame.modelViews.emplace_back().data());
    }
    h.setCamera(nullptr);
    if (frame.vertexBuffer == 0 || frame.indexBuffer == 0 || !frame.lit)
        throw std::runtime_error("the scene drew no buffered mesh or no light");
    return frame;
}

// The bare loop, drawn as a node of the track during its empty second, so
// that it runs inside the same frame as the scene effect does.
class BareDraws : public EFX::Node {
public:
    explicit BareDraws(BareFrame frame) : bare(std::move(frame)) { setInterval({1.0f, 2.0f}); }

    size_t modelCount() const { return bare.modelViews.size(); }
    int64_t triangleCount() const { return int64_t{bare.indexCount} / 3 * static_cast<int64_t>(modelCount()); }

    void prepare() override {}
    void unprepare() override {}
    void render(Rend::Renderer*, float) override
    {
        // The scene effect's enables and settings, on top of the renderer's
        // reset state that the frame start left.
        glPushAttrib(GL_ENABLE_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_NORMALIZE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(bare.projection.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(bare.view.data());
        glLightfv(GL_LIGHT0, GL_POSITION, bare.lightPosition.data());
        glLightfv(GL_LIGHT0, GL_AMBIENT, bare.ambient.data());
        glLightfv(GL_LIGHT0, GL_DIFFUSE, bare.diffuse.data());
        glLightfv(GL_LIGHT0, GL_SPECULAR, bare.specular.data());
        glEnable(GL_LIGHT0);
        glEnable(GL_LIGHTING);
        glBindBuffer(GL_ARRAY_BUFFER, bare.vertexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bare.indexBuffer);
        glVertexPointer(3, GL_FLOAT, bare.stride, nullptr);
        glNormalPointer(GL_FLOAT, bare.stride, reinterpret_cast<const void*>(bare.normalOffset));
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        for (const auto& modelView : bare.modelViews) {
            glLoadMatrixf(modelView.data());
            glDrawElements(GL_TRIANGLES, bare.indexCount, GL_UNSIGNED_INT, nullptr);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisable(GL_LIGHT0);
        glPopAttrib();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

private:
    BareFrame bare;
};

// The bare loop's node, added to the track at its first use.
const BareDraws& bareDraws()
{
    static const Core::Ref<BareDraws> draws = [] {
        Core::Ref<BareDraws> node(new BareDraws(bareFrame()));
        Bench::harness().getTrack()->addChild(node);
        return node;
    }();
    return *draws;
}

// Frames at the time, with what the renderer drew in the last.
void frames(benchmark::State& state, float time)
{
    Bench::timeFramesAt(state, time);
    state.counters["models"] = Bench::harness().drawn.models;
    state.counters["triangles"] = Bench::harness().drawn.triangles;
}

void sceneFrames(benchmark::State& state)
{
    frames(state, kSceneTime);
    if (Bench::harness().drawn.models == 0)
        state.SkipWithError("the scene drew no model");
}

void bareFrames(benchmark::State& state)
{
    const BareDraws& draws = bareDraws();
    frames(state, kEmptyTime);
    // The harness counts what the renderer draws, which the bare loop is not.
    state.counters["models"] = static_cast<double>(draws.modelCount());
    state.counters["triangles"] = static_cast<double>(draws.triangleCount());
}

} // namespace

int main(int argc, char** argv)
{
    Bench::startFrameBenchmarks(argc, argv, {archive});
    Bench::add("SceneEffect", sceneFrames)->MinTime(2.0);
    Bench::add("BareLoop", bareFrames)->MinTime(2.0);
    return Bench::runFrameBenchmarks();
}
