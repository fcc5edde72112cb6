// The example demo rendered by the test harness at 1024 x 768: the frame
// rate of its busiest second against a loop that draws as many textured
// quads of the same sizes as that second's frames draw, with nothing else;
// and the time from opening the window to the first frame of the show.
//   demo_frames <demo.ppz> [benchmark options]
#include "effects/BitmapExplosionEffect.h"
#include "effects/DrawMode.h"
#include "effects/ImageEffect.h"
#include "effects/KnifeExplosionEffect.h"
#include "effects/SplineBrushEffect.h"
#include "effects/TextEffect.h"
#include "render/TextureLibrary.h"
#include "support/TempDir.h"
#include "support/TrackHarness.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFramesPerSecond = 60; // the times of the frames within the second

std::string demo;
std::unique_ptr<TestSupport::TrackHarness> harness;
int busiestSecond = -1;

// A number of quads of one size, in fractions of the screen's width and height.
struct Quads {
    int count;
    float width, height;
};
std::vector<Quads> floorQuads;

// The quads a frame at the time draws: for each draw of an active effect
// (two for the two-draw modes), one full-screen quad per image and text
// effect, one per sprite of a bitmap explosion, the shards of a knife
// explosion as squares of their mean area (outlines not counted); the
// brush's stamps and its two full-screen quads.
void quadsAt(const EFX::Node& node, float time, std::vector<Quads>& quads)
{
    const int draws = EFX::drawModeNeedsPasses(node.getDrawMode()) ? 2 : 1;
    if (dynamic_cast<const EFX::ImageEffect*>(&node) || dynamic_cast<const EFX::TextEffect*>(&node))
        quads.push_back({draws, 1.0f, 1.0f});
    if (const auto* burst = dynamic_cast<const EFX::BitmapExplosionEffect*>(&node)) {
        const auto& particles = burst->getParticles();
        if (!particles.empty())
            quads.push_back({draws * static_cast<int>(particles.size()), 2.0f * particles[0].size,
                2.0f * particles[0].size});
    }
    if (const auto* knife = dynamic_cast<const EFX::KnifeExplosionEffect*>(&node)) {
        const auto pieces = static_cast<int>(knife->getPieces().size());
        if (pieces > 0) {
            const float side = std::sqrt(1.0f / static_cast<float>(pieces));
            quads.push_back({draws * pieces, side, side});
        }
    }
    if (dynamic_cast<const EFX::SplineBrushEffect*>(&node)) {
        Core::FloatValue segments;
        Core::FloatValue size;
        node.getValue("Segments", time, &segments);
        node.getValue("BrushSize", time, &size);
        const auto stamps = EFX::SplineBrushEffect::stampTimes(node.getInterval().getStart(), time, segments.value);
        quads.push_back({static_cast<int>(stamps.size()), size.value / 320.0f, size.value / 240.0f});
        quads.push_back({2, 1.0f, 1.0f});
    }
    for (const auto& child : node.getChildren()) {
        const auto* c = dynamic_cast<const EFX::Node*>(child.get());
        if (c && c->getInterval().contains(time))
            quadsAt(*c, time, quads);
    }
}

int quadCount()
{
    int n = 0;
    for (const Quads& q : floorQuads)
        n += q.count;
    return n;
}

void finishedFrame(float time)
{
    harness->frame(time);
    glFinish();
}

// Opens the demo once, and picks the second whose frames take longest.
TestSupport::TrackHarness& opened()
{
    if (harness)
        return *harness;
    harness = std::make_unique<TestSupport::TrackHarness>(demo, kWidth, kHeight, "demo.ppz");
    const float length = harness->getTrack()->getInterval().getEnd();
    double slowest = 0.0;
    for (int second = 0; second < static_cast<int>(length); ++second) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i)
            finishedFrame(static_cast<float>(second) + 0.1f * static_cast<float>(i));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds > slowest) {
            slowest = seconds;
            busiestSecond = second;
        }
    }
    quadsAt(*harness->getTrack(), static_cast<float>(busiestSecond) + 0.5f, floorQuads);
    return *harness;
}

void startToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        TestSupport::TrackHarness h(demo, kWidth, kHeight, "demo.ppz");
        h.frame(h.getTrack()->getInterval().getStart());
        glFinish();
    }
}

void busiestSecondFrames(benchmark::State& state)
{
    opened();
    int frame = 0;
    for (auto _ : state)
        finishedFrame(static_cast<float>(busiestSecond) + static_cast<float>(frame++ % kFramesPerSecond) / kFramesPerSecond);
    state.SetItemsProcessed(state.iterations());
    state.counters["second"] = busiestSecond;
    state.counters["quads"] = quadCount();
}

// The same quads with one of the demo's textures, blended, and nothing
// else; the smaller ones spread over the screen.
void texturedQuads(benchmark::State& state)
{
    TestSupport::TrackHarness& h = opened();
    auto texture = Rend::TextureLibrary::instance().find("sky.png");
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    h.bindTexture(0, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (const Quads& q : floorQuads) {
            glBegin(GL_QUADS);
            glColor4f(1.0f, 1.0f, 1.0f, 0.9f);
            for (int i = 0; i < q.count; ++i) {
                // Golden-ratio steps place the quads all over the screen.
                const float x = std::fmod(static_cast<float>(i) * 0.618034f, 1.0f) * (1.0f - q.width);
                const float y = std::fmod(static_cast<float>(i) * 0.381966f, 1.0f) * (1.0f - q.height);
                glTexCoord2f(0.0f, 0.0f);
                glVertex2f(x, y);
                glTexCoord2f(1.0f, 0.0f);
                glVertex2f(x + q.width, y);
                glTexCoord2f(1.0f, 1.0f);
                glVertex2f(x + q.width, y + q.height);
                glTexCoord2f(0.0f, 1.0f);
                glVertex2f(x, y + q.height);
            }
            glEnd();
        }
        glFinish();
    }
    h.unbindTexture(0, texture);
    glDisable(GL_BLEND);
    state.SetItemsProcessed(state.iterations());
    state.counters["quads"] = quadCount();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: demo_frames <demo.ppz> [benchmark options]\n");
        return 2;
    }
    demo = TestSupport::TempDir::readFile(argv[1]);
    // Start-up first, while no other window is open.
    benchmark::RegisterBenchmark("StartToFirstFrame", startToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("BusiestSecondFrames", busiestSecondFrames)->Unit(benchmark::kMillisecond)->MinTime(3.0);
    benchmark::RegisterBenchmark("TexturedQuads", texturedQuads)->Unit(benchmark::kMillisecond)->MinTime(3.0);
    --argc;
    ++argv;
    argv[0] = argv[-1];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    harness.reset();
    benchmark::Shutdown();
    return 0;
}
