// The example demo rendered by the test harness at 1024 x 768: the frame
// rate of its busiest second against a loop that draws as many full-screen
// textured quads as that second's frames draw, as many small ones of the
// same total area as its squares, blocks, sprites, shards and brush stamps,
// the tunnels' arrays and the tentacles' joints as they stand, and the blurs'
// destination-sized passes with their copies, with nothing else; and the time
// from opening the window to the first frame of the show.
// With --section=START,END, only the frames of that part of the show; with
// --show, only the frames of the whole show.
//   demo_frames <demo.ppz> [--section=START,END | --show] [benchmark options]
#include "FrameBench.h"
#include "effects/BitmapExplosionEffect.h"
#include "effects/BlendEffect.h"
#include "effects/BlocksEffect.h"
#include "effects/CreationQuadsEffect.h"
#include "effects/DeformerEffect.h"
#include "effects/DiffusionEffect.h"
#include "effects/DisplacementEffect.h"
#include "effects/DistortEffect.h"
#include "effects/DitherEffect.h"
#include "effects/DrawMode.h"
#include "effects/FilterEffect.h"
#include "effects/ImageEffect.h"
#include "effects/KnifeExplosionEffect.h"
#include "effects/NoiseEffect.h"
#include "effects/ProgramBlurEffect.h"
#include "effects/ProgramChoice.h"
#include "effects/RadiusBlurEffect.h"
#include "effects/ScratchFrame.h"
#include "effects/ScreenFilterEffect.h"
#include "effects/ShaderFrame.h"
#include "effects/SplineBrushEffect.h"
#include "effects/TentacleEffect.h"
#include "effects/TextEffect.h"
#include "effects/TunnelEffect.h"
#include "render/TextureLibrary.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kFramesPerSecond = 60; // the times of the frames within the second

std::string demo;
int busiestSecond = -1;

// Whether the node draws one full-screen quad per draw: the image, text,
// shader filter, noise and dither effects and the texture grids (their cells
// cover the screen once).
bool drawsFullScreenQuad(const EFX::Node& node)
{
    return dynamic_cast<const EFX::ImageEffect*>(&node) || dynamic_cast<const EFX::TextEffect*>(&node) ||
           dynamic_cast<const EFX::ScreenFilterEffect*>(&node) || dynamic_cast<const EFX::DisplacementEffect*>(&node) ||
           dynamic_cast<const EFX::FilterEffect*>(&node) || dynamic_cast<const EFX::BlendEffect*>(&node) ||
           dynamic_cast<const EFX::NoiseEffect*>(&node) || dynamic_cast<const EFX::DitherEffect*>(&node) ||
           dynamic_cast<const EFX::DistortEffect*>(&node) || dynamic_cast<const EFX::DeformerEffect*>(&node) ||
           dynamic_cast<const EFX::DiffusionEffect*>(&node);
}

// One active blur's passes in a frame.
struct BlurPasses {
    Core::Ref<Rend::Texture> destination;
    int64_t quads = 0;              // each copied into the destination
    const char* program = nullptr;  // the program stem of the program blurs
};

// The quads a frame draws: one full-screen quad per draw of each active
// effect that draws one (two for the two-draw modes), and per draw each live
// square, each block, each sprite and each shard (outlines not counted), with
// their total area in screens; a brush's stamps and its two full-screen quads;
// and each active blur's passes.
struct FrameQuads {
    int fullScreen = 0;
    int small = 0;
    double smallArea = 0.0;
    std::vector<const EFX::TunnelEffect*> tunnels;         // one draw in every mode
    std::vector<const EFX::TentacleEffect*> tentacleDraws; // one entry per draw
    std::vector<BlurPasses> blurs;
};
FrameQuads quadsPerFrame;

void countQuads(const EFX::Node& node, float time, FrameQuads& quads)
{
    const int draws = EFX::drawModeNeedsPasses(node.getDrawMode()) ? 2 : 1;
    if (drawsFullScreenQuad(node))
        quads.fullScreen += draws;
    if (const auto* squares = dynamic_cast<const EFX::CreationQuadsEffect*>(&node)) {
        for (const auto& q : squares->getQuads())
            if (EFX::flightAt(q.start, q.end, q.birthTime, q.duration, time, 1.0f)) {
                quads.small += draws;
                quads.smallArea += draws * static_cast<double>(q.size) * q.size;
            }
    }
    if (const auto* tunnel = dynamic_cast<const EFX::TunnelEffect*>(&node))
        quads.tunnels.push_back(tunnel);
    if (const auto* tentacle = dynamic_cast<const EFX::TentacleEffect*>(&node))
        quads.tentacleDraws.insert(quads.tentacleDraws.end(), draws, tentacle);
    if (const auto* blur = dynamic_cast<const EFX::RadiusBlurEffect*>(&node))
        quads.blurs.push_back({blur->getDestination(), blur->quadsAt(time)});
    if (const auto* blur = dynamic_cast<const EFX::ProgramBlurEffect*>(&node))
        quads.blurs.push_back({blur->getDestination(), blur->quadsAt(time), blur->isGlow() ? "glow" : "blur"});
    if (const auto* grid = dynamic_cast<const EFX::BlocksEffect*>(&node)) {
        const auto blocks = static_cast<int>(grid->getBlocks().size());
        quads.small += draws * blocks;
        quads.smallArea += draws * blocks * 4.0 * grid->getHalfBlockSize().x * grid->getHalfBlockSize().y;
    }
    if (const auto* burst = dynamic_cast<const EFX::BitmapExplosionEffect*>(&node)) {
        for (const auto& p : burst->getParticles()) {
            quads.small += draws;
            quads.smallArea += draws * 4.0 * p.size * p.size;
        }
    }
    if (const auto* knife = dynamic_cast<const EFX::KnifeExplosionEffect*>(&node)) {
        // The shards tile the picture, which fills the screen.
        quads.small += draws * static_cast<int>(knife->getPieces().size());
        quads.smallArea += knife->getPieces().empty() ? 0.0 : draws;
    }
    if (dynamic_cast<const EFX::SplineBrushEffect*>(&node)) {
        Core::FloatValue segments;
        Core::FloatValue size;
        node.getValue("Segments", time, &segments);
        node.getValue("BrushSize", time, &size);
        const auto stamps = static_cast<int>(
            EFX::SplineBrushEffect::stampTimes(node.getInterval().getStart(), time, segments.value).size());
        quads.small += stamps;
        quads.smallArea += stamps * (size.value / 320.0) * (size.value / 240.0);
        quads.fullScreen += 2;
    }
    for (const auto& child : node.getChildren()) {
        const auto* c = dynamic_cast<const EFX::Node*>(child.get());
        if (c && c->getInterval().contains(time))
            countQuads(*c, time, quads);
    }
}

// A blur's passes with nothing else: as many quads over the scratch
// rectangle, reading the destination (through the program for the program
// blurs), each copied into the destination.
void drawBlurPasses(Rend::Renderer& renderer, const BlurPasses& blur)
{
    Rend::InternalTexture* destination = EFX::scratchDestination(blur.destination);
    if (blur.quads == 0 || !destination)
        return;
    const EFX::ScratchFrame frame(*destination, EFX::ScratchFrame::Axis::YDown);
    Core::Ref<Rend::GLSLProgram> glsl;
    Core::Ref<Rend::FragmentProgram> arb;
    std::optional<EFX::BoundProgram> program;
    if (blur.program) {
        EFX::choosePrograms(blur.program, glsl, arb);
        program.emplace(renderer, glsl, arb);
    }
    const int32_t unit = program ? program->unit("Texture0", 0) : 0;
    const auto w = static_cast<float>(destination->getWidth());
    const auto h = static_cast<float>(destination->getHeight());
    for (int64_t i = 0; i < blur.quads; ++i) {
        renderer.bindTexture(unit, blur.destination);
        EFX::ShaderFrame::quad(0.0f, 0.0f, w, h);
        renderer.unbindTexture(unit, blur.destination);
        frame.copy();
    }
}

// The harness, with the second whose frames take longest picked once.
TestSupport::TrackHarness& opened()
{
    TestSupport::TrackHarness& h = Bench::harness();
    if (busiestSecond >= 0)
        return h;
    const float length = h.getTrack()->getInterval().getEnd();
    double slowest = 0.0;
    for (int second = 0; second < static_cast<int>(length); ++second) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i)
            Bench::finishedFrame(static_cast<float>(second) + 0.1f * static_cast<float>(i));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (seconds > slowest) {
            slowest = seconds;
            busiestSecond = second;
        }
    }
    countQuads(*h.getTrack(), static_cast<float>(busiestSecond) + 0.5f, quadsPerFrame);
    return h;
}

void startToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        TestSupport::TrackHarness h(demo, Bench::kFrameWidth, Bench::kFrameHeight, "demo.ppz");
        h.frame(h.getTrack()->getInterval().getStart());
        glFinish();
    }
}

int64_t blurPasses()
{
    int64_t passes = 0;
    for (const BlurPasses& blur : quadsPerFrame.blurs)
        passes += blur.quads;
    return passes;
}

// Frame n of a part of the show from `start`, at 60 frames a second.
float frameTime(float start, int64_t frame)
{
    return start + static_cast<float>(frame) / kFramesPerSecond;
}

void busiestSecondFrames(benchmark::State& state)
{
    opened();
    const auto second = static_cast<float>(busiestSecond);
    Bench::timeTrackFrames(state, [second](int64_t frame) { return frameTime(second, frame % kFramesPerSecond); });
    state.counters["second"] = busiestSecond;
    state.counters["quads"] = quadsPerFrame.fullScreen;
    state.counters["small"] = quadsPerFrame.small;
    state.counters["blur passes"] = static_cast<double>(blurPasses());
}

// The frames of a section of the show: 60 a second from its start, before
// its end.
int64_t sectionFrameCount(float start, float end)
{
    return std::max<int64_t>(1, static_cast<int64_t>((end - start) * kFramesPerSecond));
}

// The section's frames, each once a run, with the scene models and
// triangles they draw on average.
void sectionFrames(benchmark::State& state, float start, float end)
{
    TestSupport::TrackHarness& h = Bench::harness();
    std::vector<Rend::DrawStatistics> drawn(static_cast<size_t>(sectionFrameCount(start, end)));
    Bench::timeFrames(state, [&](int64_t frame) {
        const auto i = static_cast<size_t>(frame) % drawn.size();
        h.frame(frameTime(start, static_cast<int64_t>(i)));
        drawn[i] = h.drawn;
    });
    double models = 0.0;
    double triangles = 0.0;
    for (const Rend::DrawStatistics& d : drawn) {
        models += d.models;
        triangles += d.triangles;
    }
    state.counters["from"] = start;
    state.counters["to"] = end;
    state.counters["models"] = models / static_cast<double>(drawn.size());
    state.counters["triangles"] = triangles / static_cast<double>(drawn.size());
}

// The same number of full-screen quads with one of the demo's textures,
// blended, then the small quads side by side, the tunnels, the tentacles and
// the blurs' passes, and nothing else.
void texturedQuads(benchmark::State& state)
{
    TestSupport::TrackHarness& h = opened();
    auto texture = Rend::TextureLibrary::instance().find("sky.png");
    glViewport(0, 0, Bench::kFrameWidth, Bench::kFrameHeight);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    h.bindTexture(0, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const auto quad = [](float x, float y, float side) {
        glColor4f(1.0f, 1.0f, 1.0f, 0.9f);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(x, y);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(x + side, y);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(x + side, y + side);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(x, y + side);
    };
    const FrameQuads& quads = quadsPerFrame;
    const float side = quads.small > 0 ? static_cast<float>(std::sqrt(quads.smallArea / quads.small)) : 1.0f;
    const int perRow = std::max(1, static_cast<int>(1.0f / side));
    const auto ortho = [](double width, double height, bool yDown) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, width, yDown ? height : 0.0, yDown ? 0.0 : height, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    };
    Bench::timeFrames(state, [&](int64_t) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        ortho(1.0, 1.0, false);
        for (int i = 0; i < quads.fullScreen; ++i) {
            glBegin(GL_QUADS);
            quad(0.0f, 0.0f, 1.0f);
            glEnd();
        }
        glBegin(GL_QUADS);
        for (int i = 0; i < quads.small; ++i)
            quad(static_cast<float>(i % perRow) * side, static_cast<float>(i / perRow % perRow) * side, side);
        glEnd();
        // The tunnels with the depth test they draw with.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        for (const EFX::TunnelEffect* tunnel : quads.tunnels) {
            EFX::TunnelEffect::loadView(100.0f, {}, 0.0f, 0.0f);
            tunnel->drawArrays();
        }
        glDisable(GL_DEPTH_TEST);
        ortho(640.0, 480.0, true);
        for (const EFX::TentacleEffect* tentacle : quads.tentacleDraws)
            tentacle->drawJoints();
        if (!quads.blurs.empty()) {
            for (const BlurPasses& blur : quads.blurs)
                drawBlurPasses(h, blur);
            h.bindTexture(0, texture);
        }
    });
    h.unbindTexture(0, texture);
    glDisable(GL_BLEND);
    state.counters["quads"] = quads.fullScreen;
    state.counters["small"] = quads.small;
    state.counters["blur passes"] = static_cast<double>(blurPasses());
}

} // namespace

int main(int argc, char** argv)
{
    Bench::startFrameBenchmarks(argc, argv, {[] { return demo; }, "demo.ppz"});
    const auto section = Bench::takeOption(argc, argv, "--section=");
    const bool show = Bench::takeOption(argc, argv, "--show").has_value();
    if (argc != 2 || (section && show)) {
        std::fprintf(stderr, "usage: demo_frames <demo.ppz> [--section=START,END | --show] [benchmark options]\n");
        return 2;
    }
    demo = TestSupport::TempDir::readFile(argv[1]);
    if (section || show) {
        float start = 0.0f;
        float end = 0.0f;
        if (!section) {
            const EFX::Interval whole = Bench::harness().getTrack()->getInterval();
            start = whole.getStart();
            end = whole.getEnd();
        } else if (std::sscanf(section->c_str(), "%f,%f", &start, &end) != 2 || !(start < end)) {
            std::fprintf(stderr, "--section=START,END: seconds of the show, START before END\n");
            return 2;
        }
        Bench::add("SectionFrames", [start, end](benchmark::State& state) { sectionFrames(state, start, end); })
            ->Iterations(sectionFrameCount(start, end));
    } else {
        // Start-up first, while no other window is open.
        Bench::add("StartToFirstFrame", startToFirstFrame)->Iterations(5);
        Bench::add("BusiestSecondFrames", busiestSecondFrames)->MinTime(3.0);
        Bench::add("TexturedQuads", texturedQuads)->MinTime(3.0);
    }
    return Bench::runFrameBenchmarks();
}
