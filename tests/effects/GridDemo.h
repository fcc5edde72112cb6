/*
 * Builds two things from the same constants: an archive holding one 4 x 4 picture and a track of
 * three grid effects, and the vertex lists those effects should issue, computed from the models.
 * archive() adds the effects through whole<T>, so the track's child order is distort, deformer,
 * diffusion, and expected() fills its three grids in that same order. Every value set on an effect
 * in archive() is passed again to the matching model in expected(), so a change to one side needs
 * the same change on the other.
 */
#pragma once
// The demo that the vertex-order test traces: a distort, a deformer and a
// diffusion effect with small grids over one picture, in that order, each
// for the whole track. A frame at kFrameTime after seeding the generator
// with 1 draws every grid once, with coordinates the models give.
#include "GridModels.h"
#include "effects/DeformerEffect.h"
#include "effects/DiffusionEffect.h"
#include "effects/DistortEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"

#include <string>
#include <vector>

namespace GridDemo {

// Lies inside the 0 to 2 s interval that archive() gives the track and each effect.
inline constexpr float kFrameTime = 1.0f;
// The distort and deformer grids have (2 + 1) x (3 + 1) = 12 vertices and issue 6 quads; the
// diffusion grid has 4 x 4 vertices and issues 9 quads.
inline constexpr int32_t kRows = 2, kCols = 3, kResolution = 3;
inline constexpr float kDistort = 0.05f;
inline constexpr float kScaleX = 0.7f, kScaleY = 1.3f;
// The deformer's two events (at 0 and 1, lasting 5 s), both active at kFrameTime.
inline constexpr float kCentreX = 0.4f, kCentreY = 0.5f, kRadius = 0.6f, kDuration = 5.0f;

inline Example::Picture picture()
{
    Example::Picture p;
    p.width = p.height = 4;
    // Three bytes per texel, so 48 bytes, all 200.
    p.pixels.assign(4 * 4 * 3, 200);
    return p;
}

// Gives the effect the track's own 0 to 2 s interval and appends it, so the call order of whole()
// fixes each effect's child index.
template <class T>
Core::Ref<T> whole(Core::Ref<EFX::Track>& track)
{
    Core::Ref<T> effect(new T);
    effect->setInterval({0.0f, 2.0f});
    Example::setString(*effect, "Texture", "grid.png");
    track->addChild(effect);
    return effect;
}

inline std::string archive()
{
    using namespace Example;
    DemoBuilder demo;
    demo.addPicture("grid.png", picture());
    Core::Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 2.0f});
    auto distort = whole<EFX::DistortEffect>(track);
    setInteger(*distort, "Rows", kRows);
    setInteger(*distort, "Cols", kCols);
    setFloat(*distort, "Distort", kDistort);
    auto deformer = whole<EFX::DeformerEffect>(track);
    setInteger(*deformer, "Rows", kRows);
    setInteger(*deformer, "Cols", kCols);
    setFloat(*deformer, "Segments", 1.0f);
    setFloat(*deformer, "Duration", kDuration);
    setFloat(*deformer, "Radius", kRadius);
    setVector2(*deformer, "Position", kCentreX, kCentreY);
    setChoice(*deformer, "Operator", "twirl");
    auto diffusion = whole<EFX::DiffusionEffect>(track);
    setInteger(*diffusion, "Resolution", kResolution);
    setChoice(*diffusion, "Type", "wild z 1");
    setVector2(*diffusion, "Scale", kScaleX, kScaleY);
    demo.setTrack(track);
    return demo.bytes();
}

// One vertex as drawn: its texture coordinate and its position.
struct Vertex {
    GridModel::Vec2 tex;
    GridModel::Vec2 pos;
};

// The three grids' vertices as the frame issues them, from the models.
inline std::vector<std::vector<Vertex>> expected()
{
    using GridModel::ratio;
    std::vector<std::vector<Vertex>> grids(3);
    // Starts where the generator does after seeding with 1; jittered() consumes its draws, so it
    // must run before any other model draws from this Lcg.
    GridModel::Lcg lcg{1};
    const auto jitter = GridModel::jittered(kRows, kCols, kDistort, lcg);
    const auto regular = GridModel::regularRows(kRows, kCols);
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kCols; ++c) {
            // Top-left vertex of cell (r, c) in a row-major array with kCols + 1 vertices per row;
            // for r = 1, c = 2, i = 6 and the quad takes 6, 10, 11, 7.
            const int32_t i = r * (kCols + 1) + c;
            for (int32_t k : {i, i + kCols + 1, i + kCols + 2, i + 1})
                grids[0].push_back({jitter[k], regular[k]});
        }

    std::vector<GridModel::Event> events;
    // One event per start time, matching the deformer's one segment per second over the 2 s
    // interval.
    for (float t : {0.0f, 1.0f})
        events.push_back(GridModel::deformerEvent(t, kDuration, kCentreX, kCentreY, kRadius, 1.0f,
                                                  EFX::DeformerEffect::Twirl, kRows, kCols));
    const auto bent = GridModel::deformedGrid(kRows, kCols, events, kFrameTime);
    // Cell size in screen units: 1/3 across and 1/2 down.
    const float du = 1.0f / static_cast<float>(kCols);
    const float dv = 1.0f / static_cast<float>(kRows);
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kCols; ++c) {
            const int32_t i = r * (kCols + 1) + c;
            const float u = ratio(c, kCols);
            const float v = ratio(r, kRows);
            // The deformer issues each quad as top-left, top-right, bottom-right, bottom-left,
            // which is the reverse of the distort's order.
            grids[1].push_back({bent[i], {u, v}});
            grids[1].push_back({bent[i + 1], {u + du, v}});
            grids[1].push_back({bent[i + kCols + 2], {u + du, v + dv}});
            grids[1].push_back({bent[i + kCols + 1], {u, v + dv}});
        }

    const int32_t n = kResolution;
    const auto warped = GridModel::diffusionColumns(EFX::DiffusionEffect::WildZ1, n, kScaleX, kScaleY);
    // Stride n + 1 = 4, with a as the outer index; at(2, 1) reads warped[9].
    const auto at = [&](int32_t a, int32_t b) { return warped[a * (n + 1) + b]; };
    for (int32_t a = 0; a < n; ++a)
        for (int32_t b = 0; b < n; ++b) {
            grids[2].push_back({at(a, b), {ratio(a, n), ratio(b, n)}});
            grids[2].push_back({at(a + 1, b), {ratio(a + 1, n), ratio(b, n)}});
            grids[2].push_back({at(a + 1, b + 1), {ratio(a + 1, n), ratio(b + 1, n)}});
            grids[2].push_back({at(a, b + 1), {ratio(a, n), ratio(b + 1, n)}});
        }
    return grids;
}

} // namespace GridDemo
