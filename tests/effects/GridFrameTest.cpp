// The texture grids drawn by the application on the real driver: a picture
// that encodes its own coordinates (R holds s, G holds t) read back at the
// grid vertices against the models; undistorted grids against a plain
// full-screen quad; and the GL state that each effect's render leaves.
#include "GridModels.h"
#include "PlainQuad.h"
#include "effects/DeformerEffect.h"
#include "effects/DiffusionEffect.h"
#include "effects/DistortEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "math/Random.h"
#include "render/GLStateQuery.h"
#include "render/TextureLibrary.h"
#include "support/TrackHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using Core::Ref;
using GridModel::Vec2;
using namespace Example;

constexpr int kGridWidth = 640;
constexpr int kGridHeight = 480;

// 256 x 256: texel (x, y) holds R = x, G = y.
Picture coordinates()
{
    Picture p;
    p.width = p.height = 256;
    p.pixels.resize(256 * 256 * 3);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            uint8_t* q = &p.pixels[(y * 256 + x) * 3];
            q[0] = static_cast<uint8_t>(x);
            q[1] = static_cast<uint8_t>(y);
            q[2] = 0;
        }
    return p;
}

// 64 x 32 texels of scattered colours: 10 x 15 pixels each on the window,
// so that no texel edge passes through a pixel centre.
Picture pattern()
{
    Picture p;
    p.width = 64;
    p.height = 32;
    p.pixels.resize(64 * 32 * 3);
    uint32_t state = 7;
    for (uint8_t& b : p.pixels) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 24);
    }
    return p;
}

// The effects, one at a time: each alone in its second of the track.
enum Second { EncodedDistort, EncodedDeformer, EncodedDiffusion, PlainDiffusion, PlainDeformer, PlainDistort };

template <class T>
Ref<T> during(Ref<EFX::Track>& track, Second second, const char* texture)
{
    Ref<T> effect(new T);
    const float start = static_cast<float>(second);
    effect->setInterval({start, start + 0.9f});
    setString(*effect, "Texture", texture);
    track->addChild(effect);
    return effect;
}

std::string archive()
{
    DemoBuilder demo;
    demo.addPicture("enc.png", coordinates());
    demo.addPicture("pattern.png", pattern());
    Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 10.0f});

    auto distort = during<EFX::DistortEffect>(track, EncodedDistort, "enc.png");
    setInteger(*distort, "Rows", 8);
    setInteger(*distort, "Cols", 6);
    setFloat(*distort, "Distort", 0.06f);
    auto deformer = during<EFX::DeformerEffect>(track, EncodedDeformer, "enc.png");
    setInteger(*deformer, "Rows", 6);
    setInteger(*deformer, "Cols", 8);
    setFloat(*deformer, "Segments", 2.0f); // one event, at 1 s
    setFloat(*deformer, "Duration", 5.0f);
    setFloat(*deformer, "Radius", 0.4f);
    setChoice(*deformer, "Operator", "twirl");
    auto diffusion = during<EFX::DiffusionEffect>(track, EncodedDiffusion, "enc.png");
    setInteger(*diffusion, "Resolution", 8);
    setChoice(*diffusion, "Type", "spiral center");
    setVector2(*diffusion, "Scale", 1.5f, 1.5f);

    during<EFX::DiffusionEffect>(track, PlainDiffusion, "pattern.png");
    auto still = during<EFX::DeformerEffect>(track, PlainDeformer, "pattern.png");
    setFloat(*still, "Segments", 2.0f); // one event, over before the frame
    setFloat(*still, "Duration", 0.01f);
    setChoice(*still, "Operator", "twirl");
    during<EFX::DistortEffect>(track, PlainDistort, "pattern.png");
    demo.setTrack(track);
    return demo.bytes();
}

class GridFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"enc.png", "pattern.png"})
            Rend::TextureLibrary::instance().find(name)->setFilter(0); // NEAREST, before the first bind
    }

    template <class T>
    T& effect(Second second)
    {
        return dynamic_cast<T&>(*h.getTrack()->getChildren().at(static_cast<size_t>(second)));
    }

    // The frame in the middle of the effect's second.
    void frame(Second second) { h.frame(static_cast<float>(second) + 0.5f); }

    // A grid of (w + 1) x (h + 1) vertices: vertex (i, j) lies at (i / w,
    // j / h) of the screen and carries `coordinate(i, j)`. At the pixel
    // nearest each vertex the decoded coordinate equals it within one
    // pixel's change of the coordinate (taken from the neighbouring
    // vertices) and half a texel, modulo 1 (the texture repeats).
    void expectCoordinates(int w, int hgt, const std::function<Vec2(int, int)>& coordinate)
    {
        const std::vector<uint8_t> pixels = h.pixels();
        const float cell = std::min(static_cast<float>(kGridWidth) / w, static_cast<float>(kGridHeight) / hgt);
        const auto around = [](float a, float b) {
            const float d = std::fabs(a - b - std::round(a - b));
            return d;
        };
        for (int j = 0; j <= hgt; ++j)
            for (int i = 0; i <= w; ++i) {
                const Vec2 want = coordinate(i, j);
                float change = 0.0f;
                for (int dj = -1; dj <= 1; ++dj)
                    for (int di = -1; di <= 1; ++di) {
                        if (i + di < 0 || i + di > w || j + dj < 0 || j + dj > hgt)
                            continue;
                        const Vec2 n = coordinate(i + di, j + dj);
                        change = std::max({change, std::fabs(n.x - want.x), std::fabs(n.y - want.y)});
                    }
                const float tolerance = change / cell + 1.0f / 256.0f + 1e-4f;
                const int x = std::min(static_cast<int>(static_cast<float>(i) / w * kGridWidth), kGridWidth - 1);
                const int y = std::min(static_cast<int>(static_cast<float>(j) / hgt * kGridHeight), kGridHeight - 1);
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * kGridWidth + x) * 4];
                const float s = (p[0] + 0.5f) / 256.0f;
                const float t = (p[1] + 0.5f) / 256.0f;
                const std::string where = "vertex " + std::to_string(i) + ", " + std::to_string(j) + " at pixel " +
                                          std::to_string(x) + ", " + std::to_string(y);
                EXPECT_LE(around(s, want.x), tolerance) << where << ": s " << s << " for " << want.x;
                EXPECT_LE(around(t, want.y), tolerance) << where << ": t " << t << " for " << want.y;
            }
    }

    TestSupport::TrackHarness h{archive(), kGridWidth, kGridHeight};
};

TEST_F(GridFrameTest, DistortDrawsTheJitteredCoordinatesAtItsVertices)
{
    Math::seedRandom(17);
    frame(EncodedDistort);
    GridModel::Lcg lcg{17};
    const auto grid = GridModel::jittered(8, 6, 0.06f, lcg);
    expectCoordinates(6, 8, [&](int c, int r) { return grid[static_cast<size_t>(r * 7 + c)]; });
}

TEST_F(GridFrameTest, DeformerDrawsItsActiveEventAtItsVertices)
{
    frame(EncodedDeformer);
    const std::vector<GridModel::Event> events = {
        GridModel::deformerEvent(1.0f, 5.0f, 0.5f, 0.5f, 0.4f, 1.0f, EFX::DeformerEffect::Twirl, 6, 8)};
    const auto grid = GridModel::deformedGrid(6, 8, events, 1.5f);
    expectCoordinates(8, 6, [&](int c, int r) { return grid[static_cast<size_t>(r * 9 + c)]; });
}

TEST_F(GridFrameTest, DiffusionDrawsItsFormulaAtItsVertices)
{
    frame(EncodedDiffusion);
    const auto grid = GridModel::diffusionColumns(EFX::DiffusionEffect::SpiralCenter, 8, 1.5f, 1.5f);
    expectCoordinates(8, 8, [&](int a, int b) { return grid[static_cast<size_t>(a * 9 + b)]; });
}

TEST_F(GridFrameTest, UndistortedGridsEqualAPlainQuad)
{
    const std::vector<uint8_t> plain = EffectFrames::plainQuad(h, "pattern.png");
    for (Second second : {PlainDiffusion, PlainDeformer, PlainDistort}) {
        frame(second);
        const std::vector<uint8_t> drawn = h.pixels();
        size_t differing = 0;
        for (size_t i = 0; i < drawn.size(); i += 4)
            differing += !std::equal(&drawn[i], &drawn[i + 3], &plain[i]);
        EXPECT_EQ(differing, 0u) << "second " << second;
    }
}

// Each render on its own, over a state the frame did not set: the
// attributes and matrices come back, depth writes end on, the texture
// repeats, and no error is left. The distort leaves face culling alone
// (its quads face the viewer); the others turn it off while they draw.
TEST_F(GridFrameTest, RenderLeavesTheStateAsItFoundItButDepthWrites)
{
    using namespace StateTest;
    const struct {
        Second second;
        EFX::Effect& effect;
        bool drawnWhenFrontFacesAreCulled;
    } cases[] = {
        {EncodedDistort, effect<EFX::DistortEffect>(EncodedDistort), false},
        {EncodedDeformer, effect<EFX::DeformerEffect>(EncodedDeformer), true},
        {EncodedDiffusion, effect<EFX::DiffusionEffect>(EncodedDiffusion), true},
    };
    for (const auto& c : cases) {
        for (GLenum culled : {GL_BACK, GL_FRONT}) {
            const float time = static_cast<float>(c.second) + 0.5f;
            h.frame(time); // creates the texture; the frame's own drawing is cleared below
            const GLuint id = Rend::TextureLibrary::instance().find("enc.png")->getId();
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glBindTexture(GL_TEXTURE_2D, id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
            glBindTexture(GL_TEXTURE_2D, 0);
            for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_CULL_FACE})
                glEnable(cap);
            glCullFace(culled);
            glDepthMask(GL_FALSE);
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            glTranslatef(0.25f, 0.0f, 0.0f);
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glScalef(2.0f, 2.0f, 1.0f);
            std::vector<Check> checks = {
                enabled(GL_LIGHTING, true),
                enabled(GL_DEPTH_TEST, true),
                enabled(GL_CULL_FACE, true),
                enabled(GL_TEXTURE_2D, false),
                enabled(GL_BLEND, false),
                integer(GL_DEPTH_WRITEMASK, {1.0f}),
                integer(GL_MATRIX_MODE, {static_cast<float>(GL_MODELVIEW)}),
                same(How::Integer, GL_CULL_FACE_MODE),
                same(How::Integer, GL_PROJECTION_STACK_DEPTH),
                same(How::Integer, GL_MODELVIEW_STACK_DEPTH),
                same(How::Float, GL_PROJECTION_MATRIX, 16),
                same(How::Float, GL_MODELVIEW_MATRIX, 16),
            };
            captureSame(checks);
            drainErrors();

            c.effect.render(&h, time);

            const std::string label = "second " + std::to_string(c.second) +
                                      (culled == GL_FRONT ? ", front" : ", back") + " faces culled";
            expectAll(checks, label);
            glBindTexture(GL_TEXTURE_2D, id);
            expectAll({{How::TexParamI, GL_TEXTURE_WRAP_S, {static_cast<float>(GL_REPEAT)}},
                       {How::TexParamI, GL_TEXTURE_WRAP_T, {static_cast<float>(GL_REPEAT)}}},
                      label);
            glBindTexture(GL_TEXTURE_2D, 0);
            const auto centre = h.pixel(kGridWidth / 2 + 7, kGridHeight / 2 + 5); // black unless drawn
            const bool drawn = centre[0] != 0 || centre[1] != 0;
            EXPECT_EQ(drawn, culled == GL_BACK || c.drawnWhenFrontFacesAreCulled) << label;

            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
            glPopMatrix();
            for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_CULL_FACE})
                glDisable(cap);
            glCullFace(GL_BACK);
        }
    }
}

} // namespace
