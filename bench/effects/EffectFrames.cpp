// The tunnel at its defaults drawn by the test harness at 1024 x 768 (update
// and render) against a loop that draws the same client arrays with one
// glDrawElements and computes nothing; and the tentacle's solve at 256 joints
// and 10 iterations against the literal solve of the tests.
//   effect_frames [benchmark options]
#include "FrameBench.h"
#include "effects/LiteralTentacleSolve.h"
#include "effects/TentacleEffect.h"
#include "effects/TunnelEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "render/TextureLibrary.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cmath>
#include <string>

namespace {

constexpr int kFramesPerSecond = 60;

std::string archive()
{
    Example::DemoBuilder demo;
    demo.addPicture("tiles.png", Example::tiles(256, 8));
    Core::Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 1000.0f});
    Core::Ref<EFX::TunnelEffect> tunnel(new EFX::TunnelEffect);
    tunnel->setInterval({0.0f, 1000.0f});
    Example::setString(*tunnel, "Texture", "tiles.png");
    track->addChild(tunnel);
    demo.setTrack(track);
    return demo.bytes();
}

void tunnelFrames(benchmark::State& state)
{
    Bench::timeTrackFrames(state, [](int64_t frame) { return 1.0f + static_cast<float>(frame) / kFramesPerSecond; });
}

// The same arrays, texture, blending and depth test, from the same view;
// the vertices stay as the last frame left them.
void tunnelArrays(benchmark::State& state)
{
    TestSupport::TrackHarness& h = Bench::harness();
    h.frame(1.0f);
    EFX::TunnelEffect& effect = Bench::trackChild<EFX::TunnelEffect>(0);
    glViewport(0, 0, Bench::kFrameWidth, Bench::kFrameHeight);
    EFX::TunnelEffect::loadView(100.0f, {}, 0.0f, 0.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    auto texture = Rend::TextureLibrary::instance().find("tiles.png");
    h.bindTexture(0, texture);
    Bench::timeFrames(state, [&](int64_t) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        effect.drawArrays();
    });
    h.unbindTexture(0, texture);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

// A 256-joint chain chasing an effector that circles it, one update's solve
// per iteration; both solves see the same chain and effectors.
template <class Solve>
void tentacleSolve(benchmark::State& state, Solve solve)
{
    EFX::TentacleEffect effect;
    Example::setInteger(effect, "Num. Joints", 256);
    Example::setFloat(effect, "Length", 400.0f);
    effect.prepare();
    std::vector<EFX::TentacleJoint> joints = effect.getJoints();
    int frame = 0;
    for (auto _ : state) {
        const float a = 0.05f * static_cast<float>(frame++ % 1000);
        solve(joints, Math::Vector2{200.0f + 150.0f * std::cos(a), 240.0f + 150.0f * std::sin(a)}, 10, 0.002f,
            effect.getLimits());
        benchmark::DoNotOptimize(joints.data());
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv)
{
    Bench::startFrameBenchmarks(argc, argv, {archive});
    Bench::add("TunnelFrames", tunnelFrames)->MinTime(3.0);
    Bench::add("TunnelArrays", tunnelArrays)->MinTime(3.0);
    Bench::add("TentacleSolve", [](benchmark::State& state) { tentacleSolve(state, &EFX::TentacleEffect::solve); })
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(1.0);
    Bench::add("TentacleLiteralSolve",
        [](benchmark::State& state) { tentacleSolve(state, &TestSupport::literalTentacleSolve); })
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(1.0);
    return Bench::runFrameBenchmarks();
}
