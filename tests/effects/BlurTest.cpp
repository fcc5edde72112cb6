// The box, radial and spiral blurs on the real driver: destinations read
// back against CPU models of their passes, pictures kept the right way up,
// the scratch rectangle and the state left behind, and bad values.
#include "BlurHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace BlurTest;
using BlurModel::Picture;
using Example::setInteger;
using Example::setFloat;
using Example::setVector2;

class BlurFixture : public ::testing::Test {
protected:
    BlurHarness h;
};

// Tolerances, measured on llvmpipe: the box model (each tap rounded to 8
// bits, the two averaged half up) stays within 2/255 after one pass and
// 4/255 after six, its mean error below 0.5/255; the zoom model within 1/255
// a pass.
TEST_F(BlurFixture, BoxBlurMatchesTheModel)
{
    const Picture source = BlurModel::noise(kSize, kSize, 7);
    for (const int radius : {1, 2, 8}) {
        SCOPED_TRACE(radius);
        BlurHarness::upload("source", source);
        setInteger(h.effect(Box), "Radius", radius);
        h.draw(h.effect(Box), true);
        const int bound = EFX::powerOfTwoFloor(static_cast<float>(radius));
        const Picture want = BlurModel::boxBlur(source, bound);
        const BlurModel::Difference d = BlurModel::difference(BlurHarness::read("destination"), want, true);
        EXPECT_LE(d.largest, radius == 1 ? 2.0f : 4.0f);
        EXPECT_LT(d.mean, 0.5);
        // The scratch rectangle holds the last half pass.
        EXPECT_EQ(BlurHarness::readFrame(0, 0, kSize, kSize).px, BlurHarness::read("destination").px);
    }
}

struct ZoomCase {
    const char* label;
    bool spiral;
    int radius;
    BlurModel::Zoom zoom;
};

TEST_F(BlurFixture, RadialAndSpiralBlursMatchTheModel)
{
    std::vector<ZoomCase> cases;
    for (const bool spiral : {false, true})
        for (const int radius : {1, 2, 8, 32}) {
            cases.push_back({"defaults", spiral, radius, {.spiral = spiral}});
            cases.push_back({"origin away", spiral, radius, {.ox = 0.3f, .oy = 0.65f, .spiral = spiral}});
        }
    cases.push_back({"twist 8", true, 8, {.spiral = true, .twist = 8.0f}});
    cases.push_back({"twist 90", true, 32, {.spiral = true, .twist = 90.0f}});
    cases.push_back({"twist 90 origin away", true, 8, {.ox = 0.4f, .oy = 0.6f, .spiral = true, .twist = 90.0f}});
    const Picture source = BlurModel::noise(kSize, kSize, 11);
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(std::string(c.spiral ? "spiral " : "radial ") + c.label + " " + std::to_string(c.radius));
        EFX::Node& e = h.effect(c.spiral ? Spiral : Radial);
        BlurHarness::upload("source", source);
        setInteger(e, "Radius", c.radius);
        setVector2(e, "Center", c.zoom.cx, c.zoom.cy);
        setVector2(e, "Origin", c.zoom.ox, c.zoom.oy);
        if (c.spiral)
            setFloat(e, "Twist", c.zoom.twist);
        h.draw(e, true);
        const int bound = EFX::powerOfTwoFloor(static_cast<float>(c.radius));
        Picture fb(kSize, kSize, {0, 0, 0, 255});
        std::vector<bool> uncertain(fb.px.size());
        const Picture want = BlurModel::zoomBlur(source, fb, bound, c.zoom, &uncertain);
        int passes = 0;
        for (int64_t i = 1; i <= bound; i *= 2)
            ++passes;
        const BlurModel::Difference d =
            BlurModel::difference(BlurHarness::read("destination"), want, true, &uncertain);
        EXPECT_LE(d.largest, static_cast<float>(passes));
        EXPECT_LT(d.mean, 0.5);
        EXPECT_EQ(BlurHarness::readFrame(0, 0, kSize, kSize).px, BlurHarness::read("destination").px);
    }
}

TEST_F(BlurFixture, BoxBlurKeepsThePictureUpright)
{
    for (const int radius : {1, 2}) {
        SCOPED_TRACE(radius);
        BlurHarness::upload("source", halves());
        setInteger(h.effect(Box), "Radius", radius);
        h.draw(h.effect(Box), true);
        const Picture got = BlurHarness::read("destination");
        for (int x = 0; x < kSize; ++x) {
            EXPECT_EQ(got.at(x, kSize - 1), (BlurModel::RGBA{255, 0, 0, 255})) << x;
            EXPECT_EQ(got.at(x, 0), (BlurModel::RGBA{0, 0, 255, 255})) << x;
        }
    }
}

// Radius 1 about the middle: the quad is one pixel larger than the
// destination on every side and shows the texel centres from edge to edge,
// t-flipped. Destination column i shows source column (i + 1.5)(W - 1) /
// (W + 2), and row j (from the bottom) source row (H + 0.5 - j)(H - 1) /
// (H + 2): enlarged, and mirrored top to bottom.
TEST_F(BlurFixture, RadialBlurEnlargesByOnePixelAndMirrors)
{
    Picture ramps(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            ramps.at(x, y) = {8.0f * static_cast<float>(y), 8.0f * static_cast<float>(x), 0, 255};
    BlurHarness::upload("source", ramps);
    EFX::Node& radial = h.effect(Radial);
    setInteger(radial, "Radius", 1);
    setVector2(radial, "Origin", 0.5f, 0.5f);
    h.draw(radial, true);
    const Picture got = BlurHarness::read("destination");
    const float scale = static_cast<float>(kSize - 1) / static_cast<float>(kSize + 2);
    for (int j = 0; j < kSize; ++j)
        for (int i = 0; i < kSize; ++i) {
            EXPECT_NEAR(got.at(i, j)[0], 8.0f * (kSize + 0.5f - j) * scale, 1.0f) << i << "," << j;
            EXPECT_NEAR(got.at(i, j)[1], 8.0f * (i + 1.5f) * scale, 1.0f) << i << "," << j;
        }
}

// Every blur drawn with the viewport somewhere else than the corner: only
// the destination-sized rectangle at the viewport's corner changes and holds
// the last pass; viewport and scissor box end on the viewport rectangle,
// the enables and the colour mask as they were, the blend function as each
// blur leaves it (the zoom blurs SRC_ALPHA, ONE_MINUS_SRC_ALPHA, the others
// untouched), and no GL error.
class ScratchRegion : public BlurFixture {
protected:
    void SetUp() override { BlurHarness::upload("source", BlurModel::noise(kSize, kSize, 3)); }

    // The frame buffer's size: the window's, or the bound target's.
    void check(size_t slot, int frameWidth, int frameHeight, int vx, int vy)
    {
        SCOPED_TRACE(kSlotNames[slot]);
        StateTest::drainErrors();
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
        glClear(GL_COLOR_BUFFER_BIT);
        glViewport(vx, vy, 60, 40);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        const Picture before = BlurHarness::readFrame(0, 0, frameWidth, frameHeight);
        h.effect(slot).render(&h, 1.0f);
        const Picture after = BlurHarness::readFrame(0, 0, frameWidth, frameHeight);
        const Picture destination = BlurHarness::read("destination");
        bool changed = false;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x) {
                const bool inside = x >= vx && x < vx + kSize && y >= vy && y < vy + kSize;
                if (inside) {
                    ASSERT_EQ(after.at(x, y), destination.at(x - vx, y - vy)) << x << "," << y;
                    changed = changed || after.at(x, y) != before.at(x, y);
                } else {
                    ASSERT_EQ(after.at(x, y), before.at(x, y)) << x << "," << y;
                }
            }
        EXPECT_TRUE(changed);
        const bool zoom = slot == Radial || slot == Spiral;
        StateTest::expectAll({StateTest::integer(GL_VIEWPORT, {float(vx), float(vy), 60, 40}),
                                 StateTest::integer(GL_SCISSOR_BOX, {float(vx), float(vy), 60, 40}),
                                 StateTest::enabled(GL_SCISSOR_TEST, false), StateTest::enabled(GL_BLEND, false),
                                 StateTest::integer(GL_COLOR_WRITEMASK, {1, 1, 1, 1}),
                                 StateTest::integer(GL_DEPTH_WRITEMASK, {1}),
                                 StateTest::integer(GL_BLEND_SRC, {float(zoom ? GL_SRC_ALPHA : GL_DST_COLOR)}),
                                 StateTest::integer(GL_BLEND_DST, {float(zoom ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO)})},
            kSlotNames[slot]);
    }
};

TEST_F(ScratchRegion, OnTheWindow)
{
    for (size_t slot = Box; slot <= Glow; ++slot) {
        h.beginFrame();
        check(slot, h.getWidth(), h.getHeight(), 100, 50);
    }
}

TEST_F(ScratchRegion, InsideARenderTarget)
{
    for (size_t slot = Box; slot <= Glow; ++slot) {
        h.beginFrame();
        h.setRenderTarget("target");
        check(slot, 128, 64, 70, 20);
        h.setRenderTarget("screen");
    }
}

// A float that an envelope makes NaN.
void nanEnvelope(EFX::Node& e, const std::string& key)
{
    Core::Ref<Math::Envelope> envelope(new Math::Envelope);
    envelope->addKey(Math::Envelope::makeLinearKey(std::numeric_limits<float>::quiet_NaN(), 0.0f));
    Example::variable<Core::IntegerVariable>(e, key).setEnvelope(envelope);
}

// A variable of another kind under the key.
void replace(EFX::Node& e, const std::string& key, Core::Ref<Core::Variable> v)
{
    e.addVariable(key, v, "replaced");
}

struct BadCase {
    std::string label;
    std::vector<size_t> slots;
    std::function<void(EFX::Node&)> set;
    bool drawing = true;
};

std::vector<BadCase> badCases()
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<size_t> radius{Box, Radial, Spiral}, zoom{Radial, Spiral}, programs{Blur, Glow};
    const std::vector<size_t> all{Box, Radial, Spiral, Blur, Glow};
    std::vector<BadCase> cases;
    for (const int32_t r : {std::numeric_limits<int32_t>::min(), -1, 0, std::numeric_limits<int32_t>::max()})
        cases.push_back({"Radius " + std::to_string(r), radius, [=](EFX::Node& e) { setInteger(e, "Radius", r); }});
    cases.push_back({"Radius NaN", radius, [](EFX::Node& e) { nanEnvelope(e, "Radius"); }});
    for (const float v : {nan, inf, -inf, 1e30f, -7.0f}) {
        const std::string label = std::to_string(v);
        cases.push_back({"Twist " + label, {Spiral}, [=](EFX::Node& e) { setFloat(e, "Twist", v); }});
        cases.push_back({"Center " + label, zoom, [=](EFX::Node& e) { setVector2(e, "Center", v, -v); }});
        cases.push_back({"Origin " + label, zoom, [=](EFX::Node& e) { setVector2(e, "Origin", -v, v); }});
    }
    for (const int32_t n : {-1, 65, std::numeric_limits<int32_t>::max()})
        cases.push_back({"Iterations " + std::to_string(n), programs, [=](EFX::Node& e) { setInteger(e, "Iterations", n); }});
    cases.push_back({"Iterations NaN", programs, [](EFX::Node& e) { nanEnvelope(e, "Iterations"); }});
    auto names = [](const char* source, const char* destination) {
        return [=](EFX::Node& e) {
            Example::setString(e, "Source", source);
            Example::setString(e, "Destination", destination);
        };
    };
    // Variables of another kind read as the registered default.
    const struct {
        const char* key;
        std::vector<size_t> slots;
    } keys[] = {{"Radius", radius}, {"Twist", {Spiral}}, {"Center", zoom}, {"Origin", zoom},
        {"Iterations", programs}, {"Factor", programs}, {"Multiply", {Glow}}, {"Color", {Glow}}};
    for (const auto& k : keys)
        cases.push_back({std::string(k.key) + " of another kind", k.slots, [key = std::string(k.key)](EFX::Node& e) {
                             replace(e, key, Core::Ref<Core::Variable>(new Core::StringVariable));
                         }});
    cases.push_back({"no source", all, names("nothing", "destination"), false});
    cases.push_back({"no destination", all, names("source", "nothing"), false});
    cases.push_back({"a picture as destination", all, names("source", "picture.png"), false});
    cases.push_back({"a render target as destination", all, names("source", "target"), false});
    cases.push_back({"an empty destination", all, names("source", "empty"), false});
    cases.push_back({"source and destination the same", all, names("destination", "destination")});
    cases.push_back({"a destination larger than the window", all, names("source", "huge")});
    cases.push_back({"a destination larger than any viewport", all, names("source", "vast")});
    cases.push_back({"a picture as source", all, names("picture.png", "wide")});
    cases.push_back({"a render target as source", all, names("target", "wide")});
    return cases;
}

TEST_F(BlurFixture, AVariableOfAnotherKindReadsAsTheDefault)
{
    const Picture source = BlurModel::noise(kSize, kSize, 5);
    BlurHarness::upload("source", source);
    const Core::Ref<EFX::Node> e = fresh(Box);
    setInteger(*e, "Radius", 1);
    Core::Ref<Core::FloatVariable> three(new Core::FloatVariable);
    three->setValue(3.0f);
    replace(*e, "Radius", three);
    h.draw(*e, true);
    const Picture got = BlurHarness::read("destination");
    const Core::Ref<EFX::Node> byDefault = fresh(Box);
    h.draw(*byDefault, true);
    EXPECT_EQ(got.px, BlurHarness::read("destination").px);
}

// Each case ends its frame with the state the blurs promise and no GL error;
// none runs long (a Radius of 2^31 - 1 makes 31 passes, Iterations 64 pairs).
TEST_F(BlurFixture, BadValuesEndInACleanFrame)
{
    for (const BadCase& c : badCases())
        for (const size_t slot : c.slots) {
            SCOPED_TRACE(c.label + " " + kSlotNames[slot]);
            const Core::Ref<EFX::Node> e = fresh(slot);
            c.set(*e);
            h.draw(*e, c.drawing);
        }
}

} // namespace
