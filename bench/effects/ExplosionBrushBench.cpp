// The bitmap explosion of a 256 x 256 picture and the spline brush 60 s
// into its stroke, drawn by the test harness at 1024 x 768, each against a
// plain loop in the same run that draws the same quads with nothing else;
// and the knife explosion's prepare.
//   explosion_brush_bench [benchmark options]
#include "FrameBench.h"
#include "core/Variable.h"
#include "effects/BitmapExplosionEffect.h"
#include "effects/KnifeExplosionEffect.h"
#include "effects/SplineBrushEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "render/TextureLibrary.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <vector>

namespace {

using Core::Ref;

constexpr float kExplosionTime = 1.0f; // the explosion plays from 0 to 10 s
// The brush's interval starts here, and both the stamp times and the timed frame are counted from
// it.
constexpr float kBrushStart = 20.0f;
constexpr float kBrushTime = kBrushStart + 60.0f; // 961 stamps at 16 a second

// Children are added as burst 0, brush 1 and knife 2. The benchmarks reach them by these indices
// through trackChild, so this order must stay.
std::string archive()
{
    Example::DemoBuilder demo;
    demo.addPicture("board.png", Example::tiles(256, 8));
    demo.addPicture("dot.png", Example::dot(32));
    demo.addPicture("sky.png", Example::sky(256));
    Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 400.0f});
    Ref<EFX::BitmapExplosionEffect> burst(new EFX::BitmapExplosionEffect);
    burst->setInterval({0.0f, 10.0f});
    Example::setString(*burst, "Texture", "board.png");
    Example::setString(*burst, "Particle", "dot.png");
    Example::setFloat(*burst, "Explode", 0.3f);
    track->addChild(burst);
    Ref<EFX::SplineBrushEffect> brush(new EFX::SplineBrushEffect);
    brush->setInterval({kBrushStart, 200.0f});
    Example::setString(*brush, "Texture", "sky.png");
    Example::setString(*brush, "Brush", "dot.png");
    // Components 0 and 1 of Position follow 200 sin(0.7 t) and 150 sin(1.3 t).
    Example::animate<Core::Vector2Variable>(*brush, "Position", "200 * sin(time * 0.7)", 0);
    Example::animate<Core::Vector2Variable>(*brush, "Position", "150 * sin(time * 1.3)", 1);
    track->addChild(brush);
    // Prepared by the benchmark only.
    Ref<EFX::KnifeExplosionEffect> knife(new EFX::KnifeExplosionEffect);
    knife->setInterval({300.0f, 300.0f});
    Example::setString(*knife, "Texture", "board.png");
    track->addChild(knife);
    demo.setTrack(track);
    return demo.bytes();
}

// The frame's clear and a projection, blending and texture set as the effect sets them.
void plainFrameState(double left, double right, double bottom, double top, double zNear, double zFar)
{
    // Sets the viewport to the whole frame and an orthographic projection with the given bounds.
    // It also sets an identity modelview, turns off depth test, lighting, culling and depth
    // writes, and selects modulate texturing. Blending is left to the caller.
    glViewport(0, 0, Bench::kFrameWidth, Bench::kFrameHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left, right, bottom, top, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

// One sprite: a single colour and four x, y, z corners, drawn in the order of the callers' texture
// coordinates.
struct Quad {
    GLfloat colour[4];
    GLfloat corners[4][3];
};

// --- Bitmap explosion ---------------------------------------------------

void bitmapExplosion(benchmark::State& state)
{
    // Times frames at 1 s and reports how many particles the explosion holds after them.
    Bench::timeFramesAt(state, kExplosionTime);
    state.counters["sprites"] =
        static_cast<double>(Bench::trackChild<EFX::BitmapExplosionEffect>(0).getParticles().size());
}

// The explosion's sprites, where its last frame drew them, `sets` times over.
void spriteLoop(benchmark::State& state)
{
    Bench::finishedFrame(kExplosionTime);
    TestSupport::TrackHarness& h = Bench::harness();
    // Built once, before timing. Each particle becomes a square of half side p.size about its
    // position, at its own depth. A particle at (0.2, 0.3) of size 0.01 spans 0.19 to 0.21 in x
    // and 0.29 to 0.31 in y.
    std::vector<Quad> quads;
    for (const auto& p : Bench::trackChild<EFX::BitmapExplosionEffect>(0).getParticles()) {
        // At Angle 0 the eye's axes are x and y.
        Quad q{{p.color.x, p.color.y, p.color.z, p.color.w}, {}};
        const float offsets[4][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
        for (int k = 0; k < 4; ++k) {
            q.corners[k][0] = p.position.x + p.size * offsets[k][0];
            q.corners[k][1] = p.position.y + p.size * offsets[k][1];
            q.corners[k][2] = p.position.z;
        }
        quads.push_back(q);
    }
    // Texture corner k pairs with offset k, so (0, 0) goes to the (-1, 1) corner.
    const GLfloat texCoords[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    auto dot = Rend::TextureLibrary::instance().find("dot.png");
    // sets is the benchmark argument, 1 or 2. Each frame draws the full sprite list that many
    // times, and the sprites counter is quads times sets.
    const auto sets = state.range(0);
    Bench::timeFrames(state, [&](int64_t) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // The view spans 0 to 1 with y growing downward, and the translation puts the origin at
        // its middle.
        plainFrameState(0.0, 1.0, 1.0, 0.0, 1.0, 10.0);
        glTranslatef(0.5f, 0.5f, 0.0f);
        h.bindTexture(0, dot);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (int64_t set = 0; set < sets; ++set) {
            glBegin(GL_QUADS);
            for (const Quad& q : quads) {
                glColor4fv(q.colour);
                for (int k = 0; k < 4; ++k) {
                    glTexCoord2fv(texCoords[k]);
                    glVertex3fv(q.corners[k]);
                }
            }
            glEnd();
        }
        glDisable(GL_BLEND);
        h.unbindTexture(0, dot);
    });
    state.counters["sprites"] = static_cast<double>(quads.size() * static_cast<size_t>(sets));
}

// --- Spline brush -------------------------------------------------------

void splineBrush(benchmark::State& state)
{
    // The counter is the number of stamp times from 20 s to 80 s at 16 a second.
    Bench::timeFramesAt(state, kBrushTime);
    state.counters["stamps"] =
        static_cast<double>(EFX::SplineBrushEffect::stampTimes(kBrushStart, kBrushTime, 16.0f).size());
}

// The brush's stamps at the path's points, between the mask's clear and the
// picture: two full-screen quads.
void brushLoop(benchmark::State& state)
{
    // Each stamp's position is evaluated once, before timing, so the timed loop does no expression
    // evaluation.
    TestSupport::TrackHarness& h = Bench::harness();
    auto& brush = Bench::trackChild<EFX::SplineBrushEffect>(1);
    const Ref<Core::Variable> path = brush.find("Position");
    std::vector<Core::Vector2Value> points;
    for (const float s : EFX::SplineBrushEffect::stampTimes(kBrushStart, kBrushTime, 16.0f)) {
        points.emplace_back();
        path->evaluate(s, &points.back());
    }
    auto dot = Rend::TextureLibrary::instance().find("dot.png");
    auto sky = Rend::TextureLibrary::instance().find("sky.png");
    // Each stamp is a square of side 2b, 64 pixels, around its point.
    const float b = 32.0f; // BrushSize
    const GLfloat texCoords[4][2] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    const GLfloat corners[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    // Covers 0 to 640 by 0 to 480, the whole 640 x 480 view set in each frame.
    const auto fullScreen = [&] {
        glBegin(GL_QUADS);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2fv(texCoords[k]);
            glVertex2f(320.0f + 320.0f * corners[k][0], 240.0f + 240.0f * corners[k][1]);
        }
        glEnd();
    };
    Bench::timeFrames(state, [&](int64_t) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        plainFrameState(0.0, 640.0, 480.0, 0.0, -1.0, 1.0);
        // With only alpha writable, the black quad draws alpha 0 across the view before any stamp.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glColor4f(0, 0, 0, 0);
        fullScreen();
        h.bindTexture(0, dot);
        glEnable(GL_BLEND);
        // Each stamp adds half of the dot's alpha to the mask, since the source is scaled by its
        // alpha and added to what is there; colour stays masked.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBegin(GL_QUADS);
        glColor4f(0, 0, 0, 0.5f);
        for (const auto& p : points)
            for (int k = 0; k < 4; ++k) {
                glTexCoord2fv(texCoords[k]);
                glVertex2f(p.x + b * corners[k][0], p.y + b * corners[k][1]);
            }
        glEnd();
        h.bindTexture(0, sky);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // The result is sky times (1 - mask) plus existing colour times mask. Mask 0 shows the sky
        // fully, 0.5 mixes them evenly, and 1 keeps what was there.
        glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA);
        glColor4f(1, 1, 1, 1);
        fullScreen();
        glDisable(GL_BLEND);
        h.unbindTexture(0, sky);
    });
    state.counters["stamps"] = static_cast<double>(points.size());
}

// --- Knife explosion's prepare -----------------------------------------

void knifePrepare(benchmark::State& state)
{
    // Knives comes from the argument, 64 or 256, and is set once before the loop. Every iteration
    // prepares again, and shards counts the pieces left by the last one.
    auto& knife = Bench::trackChild<EFX::KnifeExplosionEffect>(2);
    Example::setInteger(knife, "Knives", static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
        knife.prepare();
    state.counters["shards"] = static_cast<double>(knife.getPieces().size());
}

} // namespace

int main(int argc, char** argv)
{
    Bench::startFrameBenchmarks(argc, argv, {archive});
    Bench::add("BitmapExplosion", bitmapExplosion)->MinTime(3.0);
    Bench::add("SpriteLoop", spriteLoop)->Arg(1)->Arg(2)->MinTime(3.0);
    Bench::add("SplineBrush", splineBrush)->MinTime(2.0);
    Bench::add("BrushLoop", brushLoop)->MinTime(2.0);
    Bench::add("KnifePrepare", knifePrepare)->Arg(64)->Arg(256);
    return Bench::runFrameBenchmarks();
}
