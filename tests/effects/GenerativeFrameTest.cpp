// The creation rays, creation quads and blocks effects drawn by the
// application on the real driver, read back and compared with the same
// texture drawn full-screen by a plain quad, with the pieces' own records,
// and with the draw-mode model.
#include "../render/GLChecks.h"
#include "BlendModel.h"
#include "PlainQuad.h"
#include "effects/BlocksEffect.h"
#include "effects/CreationQuadsEffect.h"
#include "effects/CreationRaysEffect.h"
#include "effects/DrawMode.h"
#include "effects/ImageEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "render/TextureLibrary.h"
#include "support/TrackHarness.h"
#include "support/Floats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Core::Ref;
using EffectFrames::plainQuad;
using Pixels = std::vector<uint8_t>;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
using TestSupport::kNaN;

// 32 x 24 texels, each of its own colour: 20 x 20 pixels of the window each,
// so that no pixel centre lies on a texel edge.
Example::Picture texels()
{
    Example::Picture p;
    p.width = 32;
    p.height = 24;
    p.pixels.resize(32 * 24 * 3);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* q = &p.pixels[(y * 32 + x) * 3];
            q[0] = static_cast<uint8_t>(8 * x);
            q[1] = static_cast<uint8_t>(10 * y);
            q[2] = static_cast<uint8_t>(255 - 5 * (x + y));
        }
    return p;
}

Example::Picture white()
{
    Example::Picture p;
    p.width = p.height = 2;
    p.pixels.assign(2 * 2 * 3, 255);
    return p;
}

// An archive with the pictures "texels.png" and "white.png" and the effects,
// each active from 0 to 10 seconds, on a track as long.
std::string archive(const std::vector<Ref<EFX::Node>>& effects)
{
    Example::DemoBuilder demo;
    demo.addPicture("texels.png", texels());
    demo.addPicture("white.png", white());
    Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 10.0f});
    for (const auto& e : effects) {
        e->setInterval({0.0f, 10.0f});
        track->addChild(e);
    }
    demo.setTrack(track);
    return demo.bytes();
}

template <class T>
Ref<T> effect(const std::function<void(T&)>& set)
{
    Ref<T> e(new T);
    set(*e);
    return e;
}

const uint8_t* at(const Pixels& p, int x, int y)
{
    return &p[(static_cast<size_t>(y) * kWidth + x) * 4];
}

const uint8_t kBlack[3] = {0, 0, 0};

bool sameColour(const uint8_t* a, const uint8_t* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// The number of pixels whose colours differ.
int different(const Pixels& got, const Pixels& want)
{
    int n = 0;
    for (size_t i = 0; i < got.size(); i += 4)
        n += !sameColour(&got[i], &want[i]);
    return n;
}

std::string describe(const uint8_t* p)
{
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

// Pixel coordinates of a point of the unit square.
Math::Vector2 toPixels(const Math::Vector2& p)
{
    return {p.x * kWidth, p.y * kHeight};
}

// True when the pixel's centre lies inside the convex polygon (pixel
// coordinates), at least `margin` pixels from every edge.
bool insideBy(const Math::Vector2 (&corners)[4], float x, float y, float margin)
{
    float area = 0.0f;
    for (int k = 0; k < 4; ++k) {
        const auto& a = corners[k];
        const auto& b = corners[(k + 1) % 4];
        area += a.x * b.y - b.x * a.y;
    }
    for (int k = 0; k < 4; ++k) {
        const auto& a = corners[k];
        const auto& b = corners[(k + 1) % 4];
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float cross = (ex * (y - a.y) - ey * (x - a.x)) * (area > 0.0f ? 1.0f : -1.0f);
        if (cross < margin * std::hypot(ex, ey))
            return false;
    }
    return true;
}

void loadNearest(const std::string& name)
{
    Rend::TextureLibrary::instance().find(name)->setFilter(0);
}

TEST(GenerativeFrameTest, EachNewbornSquareShowsTheTextureUnderIt)
{
    // Frequency 0.5 over the 10 s interval gives ceil(5) = 5 squares. With Duration 1, each square
    // has died before the next is born, so at every birth time exactly one square is on screen.
    TestSupport::TrackHarness h(archive({effect<EFX::CreationQuadsEffect>([](auto& e) {
        Example::setString(e, "Texture", "texels.png");
        Example::setFloat(e, "Frequency", 0.5f); // born at 0, 2, 4, 6, 8
        Example::setFloat(e, "Duration", 1.0f);
        Example::setFloat(e, "Size", 0.3f);
        Example::setFloat(e, "Randomness", 0.3f);
    })}));
    // This runs after the harness has loaded the archive and before plainQuad, so the reference
    // quad and the effect sample the library's texture with the same filter setting.
    loadNearest("texels.png");
    const Pixels want = plainQuad(h, "texels.png");
    // These records are the pieces the harness's own child drew. Their start and corners, taken in
    // unit-square coordinates, give the outline checked below.
    const auto& quads = child<EFX::CreationQuadsEffect>(h, 0).getQuads();
    ASSERT_EQ(quads.size(), 5u);
    for (const auto& q : quads) {
        SCOPED_TRACE("born at " + std::to_string(q.birthTime));
        h.frame(q.birthTime);
        const Pixels got = h.pixels();
        // The quad is drawn at start + corners, so its corners in pixels are these sums scaled by
        // the window size.
        Math::Vector2 corners[4];
        for (int k = 0; k < 4; ++k)
            corners[k] = toPixels(q.start + q.corners[k]);
        // Only pixel centres at least 1 px inside are compared with the plain quad. Pixels more
        // than 1 px outside must be black. The 2 px band straddling each edge is skipped because
        // partly covered pixels may hold either colour.
        int compared = 0, wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (insideBy(corners, x + 0.5f, y + 0.5f, 1.0f)) {
                    ++compared;
                    // Every mismatch counts, but only the first four are reported, to keep the log
                    // short.
                    if (!sameColour(at(got, x, y), at(want, x, y)) && ++wrong < 5)
                        ADD_FAILURE() << "at " << x << "," << y << ": " << describe(at(got, x, y)) << " against "
                                      << describe(at(want, x, y));
                } else if (!insideBy(corners, x + 0.5f, y + 0.5f, -1.0f) && !sameColour(at(got, x, y), kBlack)) {
                    ++wrong; // nothing else is alive
                }
        // A floor on the compared area, so the test cannot pass with a square that is nearly empty
        // on screen.
        EXPECT_GT(compared, 4000);
        EXPECT_EQ(wrong, 0);
    }
}

// Returns a textured grid with Closure and Outline set to 0 first. The caller's `set` runs last
// and may override any of them.
Ref<EFX::BlocksEffect> blocks(int32_t rows, int32_t cols, const std::function<void(EFX::BlocksEffect&)>& set)
{
    return effect<EFX::BlocksEffect>([&](auto& e) {
        Example::setString(e, "Texture", "texels.png");
        Example::setInteger(e, "Rows", rows);
        Example::setInteger(e, "Cols", cols);
        Example::setFloat(e, "Closure", 0.0f);
        Example::setFloat(e, "Outline", 0.0f);
        set(e);
    });
}

// With Closure 0 every block sits in its own cell, so a 6 x 8 grid must reproduce the plain quad
// pixel for pixel. With no outline drawn, the draw must also leave no GL error.
TEST(GenerativeFrameTest, ClosedBlocksShowTheWholeTexture)
{
    TestSupport::TrackHarness h(archive({blocks(6, 8, [](auto&) {})}));
    loadNearest("texels.png");
    const Pixels want = plainQuad(h, "texels.png");
    h.frame(1.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); // Outline 0
    EXPECT_EQ(different(h.pixels(), want), 0);
}

// One block over the whole square, pushed away from an off-centre position.
TEST(GenerativeFrameTest, AnOpenBlockMovesByExactlyDistance)
{
    // Position is pushed 0.25 of the square away from the centre (0.5, 0.5). For (0.25, 0.5) the
    // move is along +x: 0.25 x 640 = 160 px. For (0.5, 0.75) it is along y: 0.25 x 480 = 120 px,
    // which is -120 in read-back rows.
    const struct {
        float x, y;   // Position
        int dx, dy;   // expected shift in pixels
    } cases[] = {{0.25f, 0.5f, 160, 0}, {0.5f, 0.75f, 0, -120}};
    for (const auto& c : cases) {
        // Randomness 0 and Angle 0 remove jitter and turning, so the shift is exactly Distance
        // along one axis.
        TestSupport::TrackHarness h(archive({blocks(1, 1, [&](auto& e) {
            Example::setVector2(e, "Position", c.x, c.y);
            Example::setFloat(e, "Distance", 0.25f);
            Example::setFloat(e, "Randomness", 0.0f);
            Example::setFloat(e, "Angle", 0.0f);
            Example::setFloat(e, "Closure", 1.0f);
        })}));
        loadNearest("texels.png");
        const Pixels want = plainQuad(h, "texels.png");
        h.frame(1.0f);
        const Pixels got = h.pixels();
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Pixel (x, y) of the frame must show reference pixel (x - dx, y - dy). Where that
                // source falls outside the window, the uncovered area must be black.
                const int sx = x - c.dx, sy = y - c.dy;
                const bool covered = sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight;
                wrong += !sameColour(at(got, x, y), covered ? at(want, sx, sy) : kBlack);
            }
        EXPECT_EQ(wrong, 0) << "position " << c.x << "," << c.y;
    }
}

// Untextured blue blocks (the texture name is not found) on a 4 x 4 grid of
// 160 x 120 pixel cells, with white outlines when Outline is above 0.5.
TEST(GenerativeFrameTest, OutlinesLieOnTheCellEdges)
{
    // The texture name is not in the library, so the blocks draw untextured in Color. DrawMode
    // "src" lays that blue down unblended.
    TestSupport::TrackHarness h(archive({blocks(4, 4, [](auto& e) {
        Example::setString(e, "Texture", "no such texture");
        Example::setVector4(e, "Color", 0.0f, 0.0f, 1.0f, 1.0f);
        Example::setChoice(e, "DrawMode", "src");
    })}));
    auto& grid = child<EFX::BlocksEffect>(h, 0);
    const auto fromEdge = [](int x, int y) {
        const float px = x + 0.5f, py = y + 0.5f;
        return std::min(std::abs(px - 160.0f * std::round(px / 160.0f)), std::abs(py - 120.0f * std::round(py / 120.0f)));
    };
    // Only 3.0 lies above 0.5. The values 0.5, 0, -2 and NaN must draw no outline at all; NaN
    // fails the comparison and falls into the else branch.
    for (float outline : {3.0f, 0.5f, 0.0f, -2.0f, kNaN}) {
        SCOPED_TRACE("Outline " + std::to_string(outline));
        Example::setFloat(grid, "Outline", outline);
        h.frame(1.0f);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const Pixels got = h.pixels();
        int white = 0, stray = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = at(got, x, y);
                // The blue blocks have red 0, so a red channel above 128 marks an outline pixel.
                // An outline pixel is stray if it lies more than 3 px from every grid line.
                if (p[0] > 128) {
                    ++white;
                    stray += fromEdge(x, y) > 3.0f;
                } else if (fromEdge(x, y) > 3.0f) {
                    // Away from the lines, a pixel must be pure block blue. Within 3 px of a line,
                    // non-white pixels are left unchecked.
                    stray += !(p[0] == 0 && p[1] == 0 && p[2] == 255);
                }
            }
        EXPECT_EQ(stray, 0);
        if (outline > 0.5f) {
            // Each sample point lies on a grid line: x = 160 and x = 480 are vertical lines, and y
            // = 120 and y = 360 are horizontal ones.
            for (const auto& [x, y] : {std::pair{160, 60}, {480, 420}, {80, 120}, {560, 360}})
                EXPECT_GT(at(got, x, y)[0], 200) << "edge at " << x << "," << y;
        } else {
            EXPECT_EQ(white, 0);
        }
    }
}

// One ray of a flat colour through a white texture, wide enough to cover
// its centre pixel: there at its birth in full colour, half-way at half life
// at half alpha, and gone just after its death.
TEST(GenerativeFrameTest, ARayFliesAndFades)
{
    TestSupport::TrackHarness h(archive({effect<EFX::CreationRaysEffect>([](auto& e) {
        Example::setString(e, "Texture", "white.png");
        // Frequency 0.1 over the 10 s interval gives ceil(1) = 1 ray, born at 0. With Randomness 0
        // its duration is exactly Duration, as the assertion below requires.
        Example::setFloat(e, "Frequency", 0.1f); // one ray, born at 0
        Example::setFloat(e, "Randomness", 0.0f);
        Example::setFloat(e, "Duration", 2.0f);
        Example::setFloat(e, "Size", 0.3f);
        Example::setFloat(e, "LineSize", 15.0f);
        Example::setVector4(e, "Color", 1.0f, 0.5f, 0.25f, 1.0f);
        Example::setChoice(e, "DrawMode", "src");
    })}));
    const auto& rays = child<EFX::CreationRaysEffect>(h, 0).getRays();
    ASSERT_EQ(rays.size(), 1u);
    const auto& ray = rays[0];
    ASSERT_EQ(ray.duration, 2.0f);
    // The centre moves linearly from start to end over the ray's life while alpha falls as 1 -
    // age. Just after the 2 s duration the ray is gone, so black is expected.
    const struct {
        float time;
        float alpha;
        Math::Vector2 centre;
    } cases[] = {
        {0.0f, 1.0f, ray.start},
        {1.0f, 0.5f, {ray.start.x + (ray.end.x - ray.start.x) * 0.5f, ray.start.y + (ray.end.y - ray.start.y) * 0.5f}},
        {std::nextafter(2.0f, 3.0f), 0.0f, ray.end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("time " + std::to_string(c.time));
        h.frame(c.time);
        const Math::Vector2 p = toPixels(c.centre);
        const auto got = h.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
        // The white texture times Color (1, 0.5, 0.25) gives 255, 127.5 and 63.75, scaled by the
        // alpha at that age. The 1.01 tolerance allows one step of rounding in the 8-bit
        // read-back.
        const float want[3] = {255.0f * c.alpha, 127.5f * c.alpha, 63.75f * c.alpha};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], want[k], 1.01f) << "channel " << k;
    }
}

// What one draw in the state that `applyDrawMode` alone leaves does: the
// mode's own draw, or for the two-draw modes the maximum ("overlay") or the
// factors in force before (ONE, ZERO).
TestSupport::RGBA oneDraw(int mode, const TestSupport::RGBA& s, const TestSupport::RGBA& d)
{
    using namespace TestSupport;
    if (!EFX::drawModeNeedsPasses(mode))
        return modelResult(mode, s, d);
    // Mode 20 uses a MAX equation with ONE, ONE. The other multi-pass modes use ADD with ONE,
    // ZERO, so a single draw just replaces the destination.
    const Draw draw = mode == 20 ? Draw{Eq::Max, F::One, F::One} : Draw{Eq::Add, F::One, F::Zero};
    return blend(draw, s, d);
}

// Over a destination laid down exactly by a full-screen image ("src in"),
// a square, a block and a ray of a flat colour in every mode: the square and
// the block draw twice in the two-draw modes, the ray once.
TEST(GenerativeFrameTest, DrawModesAgainstTheModel)
{
    // A full-window image whose Color, set per pair below, becomes the destination colour under
    // every tested effect.
    auto destination = effect<EFX::ImageEffect>([](auto& e) {
        Example::setInteger(e, "Width", 640);
        Example::setInteger(e, "Height", 480);
        Example::setChoice(e, "DrawMode", "src in");
    });
    // Radius 0 keeps the square from travelling, and Size 0.5 covers the centre pixel from the
    // default Position (0.5, 0.5). A Duration of 100 keeps it alive at time 0.
    auto square = effect<EFX::CreationQuadsEffect>([](auto& e) {
        Example::setString(e, "Texture", "white.png");
        Example::setFloat(e, "Frequency", 0.1f);
        Example::setFloat(e, "Randomness", 0.0f);
        Example::setFloat(e, "Radius", 0.0f);
        Example::setFloat(e, "Size", 0.5f);
        Example::setFloat(e, "Duration", 100.0f);
    });
    auto block = blocks(1, 1, [](auto& e) { Example::setString(e, "Texture", "white.png"); });
    // A near-zero Radius with LineSize 20 makes the ray a short thick stroke over the centre pixel
    // (320, 240).
    auto ray = effect<EFX::CreationRaysEffect>([](auto& e) {
        Example::setString(e, "Texture", "white.png");
        Example::setFloat(e, "Frequency", 0.1f);
        Example::setFloat(e, "Randomness", 0.0f);
        Example::setFloat(e, "Radius", 0.001f);
        Example::setFloat(e, "Size", 0.5f);
        Example::setFloat(e, "Duration", 100.0f);
        Example::setFloat(e, "LineSize", 20.0f);
    });
    TestSupport::TrackHarness h(archive({destination, square, block, ray}));
    auto& under = child<EFX::ImageEffect>(h, 0);
    EFX::Node* tested[] = {&child<EFX::CreationQuadsEffect>(h, 1), &child<EFX::BlocksEffect>(h, 2),
        &child<EFX::CreationRaysEffect>(h, 3)};
    const struct {
        TestSupport::RGBA source, destination;
    } pairs[] = {
        {{179 / 255.0f, 77 / 255.0f, 128 / 255.0f, 102 / 255.0f}, {51 / 255.0f, 128 / 255.0f, 204 / 255.0f, 153 / 255.0f}},
        {{200 / 255.0f, 240 / 255.0f, 10 / 255.0f, 200 / 255.0f}, {230 / 255.0f, 25 / 255.0f, 100 / 255.0f, 1.0f}},
        {{20 / 255.0f, 160 / 255.0f, 1.0f, 1.0f}, {240 / 255.0f, 90 / 255.0f, 0.0f, 0.0f}},
    };
    // The children's intervals are changed after loading. The two effects not under test move to
    // 20..30, so only one draws at time 0.
    for (size_t n = 0; n < 3; ++n) {
        // Only the effect under test is active.
        for (size_t k = 0; k < 3; ++k)
            tested[k]->setInterval(k == n ? EFX::Interval{0.0f, 10.0f} : EFX::Interval{20.0f, 30.0f});
        EFX::Node& e = *tested[n];
        auto& modes = Example::variable<Core::EnumVariable>(e, "DrawMode");
        for (const auto& pair : pairs) {
            const auto& s = pair.source;
            const auto& d = pair.destination;
            Example::setVector4(under, "Color", d[0], d[1], d[2], d[3]);
            Example::setVector4(e, "Color", s[0], s[1], s[2], s[3]);
            for (int mode = 0; mode < EFX::kDrawModeCount; ++mode) {
                // Selects the mode by its enumerator at index `mode`. The assertion below ties
                // that index to the node's draw-mode number.
                modes.setValue(modes.getEnumerators()[static_cast<size_t>(mode)].first);
                ASSERT_EQ(e.getDrawMode(), mode);
                h.frame(0.0f);
                const auto p = h.pixel(320, 240);
                // Index 2 is the ray, which draws once even in the multi-pass modes, so it is
                // checked against oneDraw. The square and the block are checked against the full
                // model.
                const auto want = n == 2 ? oneDraw(mode, s, d) : TestSupport::modelResult(mode, s, d);
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(p[c], want[c] * 255.0f, 1.01f) << "effect " << n << " mode " << mode << " channel " << c;
            }
        }
    }
}

float glFloat(GLenum name)
{
    GLfloat v = 0.0f;
    glGetFloatv(name, &v);
    return v;
}

// Each effect rendered on its own over a state set beforehand: the
// attributes, matrices and texture unit come back, line width 1 and depth
// writes on; without a texture the emitters touch nothing.
TEST(GenerativeFrameTest, StateAfterRender)
{
    // Each pair of emitters uses one texture name. The "none" pair names no loaded texture, so
    // those effects are expected to leave line width and depth mask untouched.
    const auto emitters = [](const char* texture) {
        return std::vector<Ref<EFX::Node>>{
            effect<EFX::CreationRaysEffect>([&](auto& e) { Example::setString(e, "Texture", texture); }),
            effect<EFX::CreationQuadsEffect>([&](auto& e) { Example::setString(e, "Texture", texture); }),
        };
    };
    auto effects = emitters("texels.png");
    effects.push_back(blocks(4, 4, [](auto& e) { Example::setFloat(e, "Outline", 2.0f); }));
    for (auto& e : emitters("none"))
        effects.push_back(e);
    TestSupport::TrackHarness h(archive(effects));
    for (size_t n = 0; n < 5; ++n) {
        SCOPED_TRACE("effect " + std::to_string(n));
        auto& e = child<EFX::Node>(h, n);
        // Non-default state is set before every render, so any state the effect resets or forgets
        // to restore shows up in the checks below.
        glMatrixMode(GL_MODELVIEW);
        glLineWidth(3.0f);
        glDepthMask(GL_FALSE);
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glDisable(GL_LINE_SMOOTH);
        const GLint modelview = TestSupport::integer(GL_MODELVIEW_STACK_DEPTH);
        const GLint projection = TestSupport::integer(GL_PROJECTION_STACK_DEPTH);
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // The node's render is called directly, outside h.frame, at 0.5 s, so the only state
        // changes come from the effect itself.
        e.render(&h, 0.5f);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // The first three children (textured rays, textured quads and the outlined grid) draw. The
        // last two find no texture.
        const bool drew = n < 3;
        EXPECT_EQ(glFloat(GL_LINE_WIDTH), drew ? 1.0f : 3.0f);
        EXPECT_EQ(TestSupport::integer(GL_DEPTH_WRITEMASK), drew ? GL_TRUE : GL_FALSE);
        EXPECT_EQ(TestSupport::integer(GL_MODELVIEW_STACK_DEPTH), modelview);
        EXPECT_EQ(TestSupport::integer(GL_PROJECTION_STACK_DEPTH), projection);
        EXPECT_EQ(TestSupport::integer(GL_MATRIX_MODE), GL_MODELVIEW);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
    // Switches these back off so later tests do not start with lighting, depth testing or culling
    // enabled.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// Values a track may hold, in frames across the interval: no GL error.
TEST(GenerativeFrameTest, BadValuesDrawWithoutGLErrors)
{
    // Rays and quads use their defaults apart from the texture. The grid is partly open (Closure
    // 0.7), so moved blocks are also drawn.
    auto rays = effect<EFX::CreationRaysEffect>([](auto& e) { Example::setString(e, "Texture", "texels.png"); });
    auto quads = effect<EFX::CreationQuadsEffect>([](auto& e) { Example::setString(e, "Texture", "texels.png"); });
    auto grid = blocks(5, 3, [](auto& e) { Example::setFloat(e, "Closure", 0.7f); });
    TestSupport::TrackHarness h(archive({rays, quads, grid}));
    EFX::Node* all[] = {&child<EFX::Node>(h, 0), &child<EFX::Node>(h, 1), &child<EFX::Node>(h, 2)};
    const struct {
        size_t effect;
        const char* key;
        float value;
    } cases[] = {
        {0, "LineSize", 0.0f}, {0, "LineSize", -3.0f}, {0, "LineSize", kNaN}, {0, "LineSize", 1e30f},
        {0, "Randomness", 1e30f}, {0, "Randomness", kNaN}, {0, "Duration", -1e30f}, {0, "Radius", kNaN},
        {0, "Size", -1e30f}, {1, "Randomness", -1e30f}, {1, "Size", kNaN}, {1, "Radius", 1e30f},
        {1, "Duration", kNaN}, {1, "Frequency", 1e4f}, {2, "Outline", kNaN}, {2, "Outline", -1.0f},
        {2, "Outline", 1e30f}, {2, "Angle", kNaN}, {2, "Distance", kNaN}, {2, "Closure", 1e30f},
        {2, "Randomness", 1e30f}, {2, "Closure", kNaN},
    };
    // Values are never reset between cases. Each case therefore runs with every earlier bad value
    // still set on its effect.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        Example::setFloat(*all[c.effect], c.key, c.value);
        // The four times span the start, early, middle and end of the 0..10 s interval.
        for (float time : {0.0f, 0.3f, 2.5f, 9.9f}) {
            h.frame(time);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "at " << time;
        }
    }
}

} // namespace
