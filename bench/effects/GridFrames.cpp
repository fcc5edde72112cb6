// The texture-grid effects drawn by the test harness at 1024 x 768, each
// against a plain immediate-mode loop that draws the same quads (texture
// coordinates and positions precomputed, in the same order) with the same
// texture and blending, in the same run: the distort and the deformer at
// their default grids (the deformer with 400 events, all active), the
// diffusion at its default Resolution and at 64.
//   grid_frames [benchmark options]
#include "FrameBench.h"
#include "effects/DeformerEffect.h"
#include "effects/DiffusionEffect.h"
#include "effects/DistortEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "render/TextureLibrary.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <string>
#include <vector>

namespace {

// The effects, each alone in its second of the track.
enum Second { Distort, Deformer, Diffusion16, Diffusion64, kSeconds };

// The frame times: 60 a second through the effect's second (the distort
// re-jitters every sixth); for the deformer, the last two thousandths, when
// all its events have begun and none has ended.
float frameTime(Second second, int frame)
{
    const float start = static_cast<float>(second);
    if (second == Deformer)
        return start + 0.998f + 0.00001f * static_cast<float>(frame % 100);
    return start + static_cast<float>(frame % 60) / 60.0f * 0.9f;
}

template <class T>
Core::Ref<T> during(Core::Ref<EFX::Track>& track, Second second)
{
    Core::Ref<T> effect(new T);
    effect->setInterval({static_cast<float>(second), static_cast<float>(second) + 0.999f});
    Example::setString(*effect, "Texture", "tiles.png");
    track->addChild(effect);
    return effect;
}

std::string archive()
{
    using namespace Example;
    DemoBuilder demo;
    demo.addPicture("tiles.png", tiles(256, 8));
    Core::Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, static_cast<float>(kSeconds) + 1.0f}); // the last second is empty
    setFloat(*during<EFX::DistortEffect>(track, Distort), "Distort", 0.02f);
    auto deformer = during<EFX::DeformerEffect>(track, Deformer);
    setFloat(*deformer, "Segments", 401.0f); // 400 events over 0.999 s
    setFloat(*deformer, "Duration", 10.0f);
    setFloat(*deformer, "Radius", 0.3f);
    animate<Core::Vector2Variable>(*deformer, "Position", "0.3 * sin(time * 20)", 0);
    setChoice(*deformer, "Operator", "twirl");
    setChoice(*during<EFX::DiffusionEffect>(track, Diffusion16), "Type", "spiral center");
    auto fine = during<EFX::DiffusionEffect>(track, Diffusion64);
    setInteger(*fine, "Resolution", 64);
    setChoice(*fine, "Type", "spiral center");
    demo.setTrack(track);
    return demo.bytes();
}

template <class T>
T& effect(Second second)
{
    return Bench::trackChild<T>(static_cast<size_t>(second));
}

// A vertex as the plain loop draws it.
struct Vertex {
    float s, t, x, y;
};

// The quads of the effect's grid after a frame, in its drawing order.
std::vector<Vertex> quads(Second second)
{
    Bench::harness().frame(frameTime(second, 0));
    std::vector<Vertex> out;
    const auto add = [&out](const Math::Vector2& tex, float x, float y) { out.push_back({tex.x, tex.y, x, y}); };
    if (second == Distort) {
        const auto& e = effect<EFX::DistortEffect>(second);
        const auto& pos = e.getPositions();
        const auto& tex = e.getTexCoords();
        const size_t cols = 24, rows = 32;
        for (size_t r = 0; r < rows; ++r)
            for (size_t c = 0; c < cols; ++c) {
                const size_t i = r * (cols + 1) + c;
                for (size_t k : {i, i + cols + 1, i + cols + 2, i + 1})
                    add(tex[k], pos[k].x, pos[k].y);
            }
    } else if (second == Deformer) {
        const auto& tex = effect<EFX::DeformerEffect>(second).getTexCoords();
        const size_t rows = 24, cols = 32;
        for (size_t r = 0; r < rows; ++r)
            for (size_t c = 0; c < cols; ++c) {
                const size_t i = r * (cols + 1) + c;
                const float u = static_cast<float>(c) / cols, v = static_cast<float>(r) / rows;
                const float du = 1.0f / cols, dv = 1.0f / rows;
                add(tex[i], u, v);
                add(tex[i + 1], u + du, v);
                add(tex[i + cols + 2], u + du, v + dv);
                add(tex[i + cols + 1], u, v + dv);
            }
    } else {
        const auto& e = effect<EFX::DiffusionEffect>(second);
        const auto& grid = e.getGrid();
        const size_t n = static_cast<size_t>(e.getResolution());
        const float fn = static_cast<float>(n);
        for (size_t a = 0; a < n; ++a)
            for (size_t b = 0; b < n; ++b) {
                const size_t i = a * (n + 1) + b;
                add(grid[i], a / fn, b / fn);
                add(grid[i + n + 1], (a + 1) / fn, b / fn);
                add(grid[i + n + 2], (a + 1) / fn, (b + 1) / fn);
                add(grid[i + 1], a / fn, (b + 1) / fn);
            }
    }
    return out;
}

void effectFrames(benchmark::State& state, Second second)
{
    Bench::timeTrackFrames(state, [second](int64_t frame) { return frameTime(second, static_cast<int>(frame)); });
}

// The same quads from arrays, after the frame's own start (clear and state
// reset, through an empty frame): the unit square with y down, the texture
// with repeating wraps modulated by white, "src over" blending.
void plainFrames(benchmark::State& state, Second second)
{
    TestSupport::TrackHarness& h = Bench::harness();
    const std::vector<Vertex> vertices = quads(second);
    auto texture = Rend::TextureLibrary::instance().find("tiles.png");
    Bench::timeFrames(state, [&](int64_t) {
        h.frame(static_cast<float>(kSeconds) + 0.5f); // no effect is active then
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 1.0, 1.0, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        h.bindTexture(0, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        for (const Vertex& v : vertices) {
            glTexCoord2f(v.s, v.t);
            glVertex2f(v.x, v.y);
        }
        glEnd();
        h.unbindTexture(0, texture);
        glDisable(GL_BLEND);
    });
    state.counters["quads"] = static_cast<double>(vertices.size() / 4);
}

} // namespace

int main(int argc, char** argv)
{
    Bench::startFrameBenchmarks(argc, argv, {archive});
    const char* const names[] = {"Distort", "Deformer", "Diffusion16", "Diffusion64"};
    for (int s = 0; s < kSeconds; ++s) {
        const auto second = static_cast<Second>(s);
        Bench::add(std::string(names[s]) + "/effect", [second](benchmark::State& state) { effectFrames(state, second); })
            ->MinTime(1.0);
        Bench::add(std::string(names[s]) + "/plain", [second](benchmark::State& state) { plainFrames(state, second); })
            ->MinTime(1.0);
    }
    return Bench::runFrameBenchmarks();
}
