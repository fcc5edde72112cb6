// One frame of the mesh controllers that carry their own data on flag-16
// meshes of about 10 000 and 100 000 vertices, each frame starting from the
// rest shape as the model's restore gives it:
// - the morph between two targets, against the plain loop that moves the same
//   vertices by a 4 x 4 matrix and rebuilds the face planes;
// - vector slime and lazy points behind a transform controller whose
//   "Position" and "Rotation" are 16-key envelopes, and the node's getters
//   at the delayed times alone, the share of the frame spent evaluating
//   variables.
#include "AnimatedController.h"
#include "SphereGrid.h"
#include "core/FloatVariable.h"
#include "math/Matrix4.h"
#include "scene/LagControllers.h"
#include "scene/Model.h"
#include "scene/MorphController.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using Vec = Math::Vector3;

constexpr float kTime = 7.5f;

// A model on the grid whose controllers start with `first`.
struct Scene {
    Core::Ref<SG::Mesh> mesh;
    Core::Ref<SG::Model> model{new SG::Model};

    Scene(int64_t vertices, Core::Ref<SG::Controller> first) : mesh(SceneBench::sphereGrid(vertices, 1.0f))
    {
        model->setMesh(mesh);
        model->addController(std::move(first));
    }
};

void perVertex(benchmark::State& state, const SG::Mesh& mesh)
{
    state.counters["ns_per_vertex"] = benchmark::Counter(static_cast<double>(mesh.getVertexCount()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Morph(benchmark::State& state)
{
    Core::Ref<SG::MorphController> morph(new SG::MorphController);
    Scene scene(state.range(0), morph);
    std::vector<SG::Vertex> round = scene.mesh->getVertices();
    for (SG::Vertex& v : round)
        v.position = v.normal * 1.5f;
    morph->addTarget("grid", scene.mesh->getVertices());
    morph->addTarget("round", round);
    Core::dynamicCast<Core::FloatVariable>(morph->find("Amount"))->setValue(0.5f);
    for (auto _ : state) {
        scene.model->update(kTime);
        morph->apply(kTime);
        benchmark::DoNotOptimize(scene.mesh->getVertex(0).position.x);
    }
    perVertex(state, *scene.mesh);
}
BENCHMARK(BM_Morph)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The reference: every vertex by a rotation and translation, then the face
// planes.
void BM_Matrix(benchmark::State& state)
{
    Scene scene(state.range(0), Core::Ref<SG::Controller>(new SG::MorphController));
    const Math::Matrix4 m =
        Math::Matrix4::translation(0.1f, 0.2f, 0.3f, 1.0f).multiply(Math::Matrix4::rotationXYZ(0.3f, 0.5f, 0.7f));
    for (auto _ : state) {
        scene.model->update(kTime);
        for (SG::Vertex& v : scene.mesh->getVertices())
            v.position = Math::Matrix4::transformPoint(m, v.position);
        scene.mesh->computeFacePlanes();
        benchmark::DoNotOptimize(scene.mesh->getVertex(0).position.x);
    }
    perVertex(state, *scene.mesh);
}
BENCHMARK(BM_Matrix)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A model animated by a transform controller, then the lag controller.
struct Lagging : Scene {
    Core::Ref<SG::TransformController> transform;
    Core::Ref<SG::LagController> lag;

    Lagging(int64_t vertices, SG::LagController* controller)
        : Scene(vertices, animated()), lag(controller)
    {
        transform = Core::dynamicCast<SG::TransformController>(model->getControllers().front());
        model->addController(lag);
    }

private:
    static Core::Ref<SG::Controller> animated()
    {
        std::mt19937 rng(7);
        return SceneBench::animatedController(rng);
    }
};

template <class Lag>
void BM_Lag(benchmark::State& state)
{
    Lagging scene(state.range(0), new Lag);
    for (auto _ : state) {
        scene.model->update(kTime);
        scene.transform->apply(kTime);
        scene.lag->apply(kTime);
        benchmark::DoNotOptimize(scene.mesh->getVertex(0).position.x);
    }
    perVertex(state, *scene.mesh);
}
BENCHMARK(BM_Lag<SG::VectorSlimeController>)->Name("BM_Lag/VectorSlime")->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lag<SG::LazyPointsController>)->Name("BM_Lag/LazyPoints")->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// What the frame evaluates of the node's variables, once per vertex at its
// delayed time: the rotation for vector slime, with the pivot and position
// for lazy points.
template <bool wholePose>
void BM_Getters(benchmark::State& state)
{
    Lagging scene(state.range(0), new SG::VectorSlimeController);
    std::vector<float> distances;
    for (const SG::Vertex& v : scene.mesh->getVertices())
        distances.push_back(v.position.length());
    const float lagRate = 0.25f;
    for (auto _ : state) {
        Vec sum{};
        for (float d : distances) {
            const float t = kTime - d * lagRate;
            Vec r;
            scene.model->getRotationAt(r, t);
            sum = sum + r;
            if (wholePose) {
                Vec pivot, position;
                scene.model->getPivotPointAt(pivot, t);
                scene.model->getPositionAt(position, t);
                sum = sum + pivot + position;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    perVertex(state, *scene.mesh);
}
BENCHMARK(BM_Getters<false>)->Name("BM_Getters/VectorSlime")->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Getters<true>)->Name("BM_Getters/LazyPoints")->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
