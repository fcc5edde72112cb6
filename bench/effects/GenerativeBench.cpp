// The generative effects drawn by the test harness at 1024 x 768: a frame
// with 10,000 live squares and a frame of a 64 x 64 block grid with
// outlines, each against a plain immediate-mode loop that issues the same
// quads, lines and matrix calls from precomputed data; and `prepare` of a
// 60-second burst at 1000 pieces a second.
//   generative_bench [benchmark options]
#include "FrameBench.h"
#include "effects/BlocksEffect.h"
#include "effects/CreationQuadsEffect.h"
#include "effects/CreationRaysEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "math/Functions.h"
#include "render/TextureLibrary.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <string>
#include <vector>

namespace {

using Core::Ref;

constexpr float kSquaresTime = 10.0f; // 10,000 squares born over 0 .. 10 s, all alive
constexpr float kBlocksTime = 15.0f;

std::string archive()
{
    Example::DemoBuilder demo;
    demo.addPicture("tiles.png", Example::tiles(256, 8));
    Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 20.0f});
    Ref<EFX::CreationQuadsEffect> squares(new EFX::CreationQuadsEffect);
    squares->setInterval({0.0f, kSquaresTime});
    Example::setString(*squares, "Texture", "tiles.png");
    Example::setFloat(*squares, "Frequency", 1000.0f);
    // Sides of about 20 pixels; ages up to 0.1 spread them up to 0.6 from the emitter.
    Example::setFloat(*squares, "Duration", 100.0f);
    Example::setFloat(*squares, "Radius", 6.0f);
    Example::setFloat(*squares, "Size", 0.02f);
    Example::setFloat(*squares, "Randomness", 0.02f);
    track->addChild(squares);
    Ref<EFX::BlocksEffect> blocks(new EFX::BlocksEffect);
    blocks->setInterval({kSquaresTime + 0.5f, 20.0f});
    Example::setString(*blocks, "Texture", "tiles.png");
    Example::setInteger(*blocks, "Rows", 64);
    Example::setInteger(*blocks, "Cols", 64);
    Example::setFloat(*blocks, "Closure", 0.5f);
    Example::setFloat(*blocks, "Outline", 2.0f);
    track->addChild(blocks);
    demo.setTrack(track);
    return demo.bytes();
}

void squaresFrame(benchmark::State& state)
{
    Bench::timeFramesAt(state, kSquaresTime);
    state.counters["squares"] =
        static_cast<double>(Bench::trackChild<EFX::CreationQuadsEffect>(0).getQuads().size());
}

void blocksFrame(benchmark::State& state)
{
    Bench::timeFramesAt(state, kBlocksTime);
}

// The frame's clear, the effects' enables and the unit-square view, with the
// texture bound and blending as "src over" draws.
void plainSetUp(TestSupport::TrackHarness& h, const Ref<Rend::Texture>& texture)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glViewport(0, 0, Bench::kFrameWidth, Bench::kFrameHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 1.0, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    h.bindTexture(0, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void plainTearDown(TestSupport::TrackHarness& h, const Ref<Rend::Texture>& texture)
{
    h.unbindTexture(0, texture);
    glDisable(GL_BLEND);
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
}

// The squares' colours, texture coordinates and corners at the frame's time.
void plainSquares(benchmark::State& state)
{
    TestSupport::TrackHarness& h = Bench::harness();
    std::vector<float> colours, texCoords, vertices;
    for (const auto& q : Bench::trackChild<EFX::CreationQuadsEffect>(0).getQuads()) {
        const auto flight = EFX::flightAt(q.start, q.end, q.birthTime, q.duration, kSquaresTime, 1.0f);
        if (!flight)
            continue;
        colours.insert(colours.end(), {1.0f, 1.0f, 1.0f, flight->alpha});
        for (int k = 0; k < 4; ++k) {
            texCoords.insert(texCoords.end(), {q.texCoords[k].x, q.texCoords[k].y});
            vertices.insert(vertices.end(), {flight->centre.x + q.corners[k].x, flight->centre.y + q.corners[k].y});
        }
    }
    auto texture = Rend::TextureLibrary::instance().find("tiles.png");
    Bench::timeFrames(state, [&](int64_t) {
        plainSetUp(h, texture);
        glBegin(GL_QUADS);
        for (size_t i = 0; i < colours.size() / 4; ++i) {
            glColor4fv(&colours[4 * i]);
            for (size_t k = 0; k < 4; ++k) {
                glTexCoord2fv(&texCoords[8 * i + 2 * k]);
                glVertex2fv(&vertices[8 * i + 2 * k]);
            }
        }
        glEnd();
        plainTearDown(h, texture);
    });
    state.counters["squares"] = static_cast<double>(colours.size() / 4);
}

// Each block's centre and turn at the frame's Closure, then per block a
// matrix push, translate, rotate, a quad, a line loop and a pop.
void plainBlocks(benchmark::State& state)
{
    TestSupport::TrackHarness& h = Bench::harness();
    const auto& grid = Bench::trackChild<EFX::BlocksEffect>(1);
    const float closure = 0.5f;
    std::vector<float> moves; // x, y, degrees
    for (const auto& b : grid.getBlocks()) {
        Math::Vector2 d = b.center - Math::Vector2{0.5f, 0.5f};
        d.normalize();
        moves.insert(moves.end(), {b.center.x + d.x * b.distance * closure, b.center.y + d.y * b.distance * closure,
                                      b.angle * closure});
    }
    const float hw = grid.getHalfBlockSize().x, hh = grid.getHalfBlockSize().y;
    const float corners[4][2] = {{hw, -hh}, {-hw, -hh}, {-hw, hh}, {hw, hh}};
    const auto& blocks = grid.getBlocks();
    auto texture = Rend::TextureLibrary::instance().find("tiles.png");
    Bench::timeFrames(state, [&](int64_t) {
        plainSetUp(h, texture);
        glLineWidth(2.0f);
        glEnable(GL_LINE_SMOOTH);
        for (size_t i = 0; i < blocks.size(); ++i) {
            glPushMatrix();
            glTranslatef(moves[3 * i], moves[3 * i + 1], 0.0f);
            glRotatef(moves[3 * i + 2], 0.0f, 0.0f, 1.0f);
            for (GLenum mode : {GLenum(GL_QUADS), GLenum(GL_LINE_LOOP)}) {
                glBegin(mode);
                glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
                if (mode == GL_QUADS)
                    glNormal3f(0.0f, 0.0f, 1.0f);
                for (int k = 0; k < 4; ++k) {
                    glTexCoord2fv(&blocks[i].texCoords[k].x);
                    glVertex2fv(corners[k]);
                }
                glEnd();
            }
            glPopMatrix();
        }
        plainTearDown(h, texture);
    });
    state.counters["blocks"] = static_cast<double>(blocks.size());
}

// A 60-second burst at 1000 a second: 60,000 pieces.
template <class Effect>
void prepareBurst(benchmark::State& state)
{
    Effect effect;
    effect.setInterval({0.0f, 60.0f});
    Example::variable<Core::FloatVariable>(effect, "Frequency").setValue(1000.0f);
    for (auto _ : state)
        effect.prepare();
}

} // namespace

int main(int argc, char** argv)
{
    Bench::startFrameBenchmarks(argc, argv, {archive});
    Bench::add("SquaresFrame", squaresFrame)->MinTime(2.0);
    Bench::add("PlainSquares", plainSquares)->MinTime(2.0);
    Bench::add("BlocksFrame", blocksFrame)->MinTime(2.0);
    Bench::add("PlainBlocks", plainBlocks)->MinTime(2.0);
    Bench::add("PrepareQuadsBurst", prepareBurst<EFX::CreationQuadsEffect>);
    Bench::add("PrepareRaysBurst", prepareBurst<EFX::CreationRaysEffect>);
    return Bench::runFrameBenchmarks();
}
