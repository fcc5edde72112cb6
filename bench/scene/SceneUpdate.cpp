// The frame's walk over balanced scene trees against a flat loop that does
// the same work: every node has a transform controller whose "Position" and
// "Rotation" are 16-key envelopes; the loop evaluates the same variables by
// key and forms the same local and world matrices and bounds, over an array
// whose parents come before their children.
#include "AnimatedController.h"
#include "scene/Group.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kChildren = 4;
using SceneBench::animatedController;
using SceneBench::kKeys;

// One record of the flat loop: the controller and the parent's index (-1
// for the root).
struct FlatNode {
    Core::Ref<SG::TransformController> controller;
    int parent = -1;
    Math::Matrix4 world = Math::Matrix4::identity();
    Math::Vector3 worldScale{1, 1, 1};
    Math::Vector3 worldRotation{};
    Math::Vector3 worldPosition{};
    Vis::BoundingSphere worldBounds{};
};

// A balanced tree of `count` nodes, built depth first (so that memory
// follows the walk), and the same nodes' controllers as a flat array in the
// walk's order.
struct Forest {
    Core::Ref<SG::Node> root;
    std::vector<FlatNode> flat;

    explicit Forest(int count)
    {
        std::mt19937 rng(7);
        flat.reserve(static_cast<size_t>(count));
        root = grow(rng, -1, count);
    }

private:
    // A subtree of `size` nodes under the flat record `parent`.
    Core::Ref<SG::Node> grow(std::mt19937& rng, int parent, int size)
    {
        Core::Ref<SG::Node> node(new SG::Group);
        auto controller = animatedController(rng);
        node->addController(controller);
        const int self = static_cast<int>(flat.size());
        flat.push_back({controller, parent});
        int left = size - 1;
        for (int c = 0; c < kChildren && left > 0; ++c) {
            const int share = (left + (kChildren - c) - 1) / (kChildren - c);
            node->addChild(grow(rng, self, share));
            left -= share;
        }
        return node;
    }
};

Math::Vector3 evaluate(const SG::TransformController& c, const char* key, float time, const Math::Vector3& preset)
{
    Core::Vector3Value v;
    v.x = preset.x;
    v.y = preset.y;
    v.z = preset.z;
    c.getValue(key, time, &v);
    return {v.x, v.y, v.z};
}

void updateFlat(std::vector<FlatNode>& nodes, float time)
{
    using Math::Matrix4;
    const Vis::BoundingSphere local;
    for (FlatNode& n : nodes) {
        const Math::Vector3 position = evaluate(*n.controller, "Position", time, {0, 0, 0});
        const Math::Vector3 pivot = evaluate(*n.controller, "PivotPoint", time, {0, 0, 0});
        const Math::Vector3 rotation = evaluate(*n.controller, "Rotation", time, {0, 0, 0});
        const Math::Vector3 scale = evaluate(*n.controller, "Scale", time, {1, 1, 1});
        const Matrix4 localMatrix = Matrix4::translationFrom(position)
                                        .multiply(Matrix4::translationFrom(pivot))
                                        .multiply(Matrix4::rotationYXZ(rotation.x, rotation.y, rotation.z))
                                        .multiply(Matrix4::scaling(scale))
                                        .multiply(Matrix4::translationFrom({-pivot.x, -pivot.y, -pivot.z}));
        if (n.parent >= 0) {
            const FlatNode& p = nodes[static_cast<size_t>(n.parent)];
            n.world = p.world.multiply(localMatrix);
            n.worldScale = {p.worldScale.x * scale.x, p.worldScale.y * scale.y, p.worldScale.z * scale.z};
            n.worldRotation = rotation + p.worldRotation;
        } else {
            n.world = localMatrix;
            n.worldScale = scale;
            n.worldRotation = rotation;
        }
        n.worldPosition = {n.world.m[3], n.world.m[7], n.world.m[11]};
        const float largest =
            std::max({std::fabs(n.worldScale.x), std::fabs(n.worldScale.y), std::fabs(n.worldScale.z)});
        n.worldBounds.set(Math::Vector3::transform(local.getCenter(), n.world), local.getRadius() * largest);
    }
}

// Times spread over the envelopes' span, so every frame looks different.
float frameTime(int64_t frame)
{
    return static_cast<float>(frame % 97) * (static_cast<float>(kKeys - 1) / 97.0f);
}

void BM_UpdateAll(benchmark::State& state)
{
    Forest forest(static_cast<int>(state.range(0)));
    int64_t frame = 0;
    for (auto _ : state) {
        forest.root->updateAll(frameTime(frame++));
        benchmark::DoNotOptimize(forest.root->getWorldMatrix().m[0]);
    }
    state.counters["ns_per_node"] = benchmark::Counter(
        static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FlatLoop(benchmark::State& state)
{
    Forest forest(static_cast<int>(state.range(0)));
    int64_t frame = 0;
    for (auto _ : state) {
        updateFlat(forest.flat, frameTime(frame++));
        benchmark::DoNotOptimize(forest.flat.back().world.m[0]);
    }
    state.counters["ns_per_node"] = benchmark::Counter(
        static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlatLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
