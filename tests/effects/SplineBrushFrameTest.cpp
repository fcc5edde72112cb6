// The spline brush drawn by the application on the real driver: the mask
// that stamps build up against the blend arithmetic, and the stamps of an
// animated path read back where the stroke shows what lies under the picture.
#include "BlendModel.h"
#include "PictureTrack.h"
#include "core/FloatVariable.h"
#include "effects/ImageEffect.h"
#include "effects/SplineBrushEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Core::Ref;
using Example::setFloat;
using Example::setString;
using Example::setVector2;
using Example::setVector4;
using TestSupport::child;
using TestSupport::Pixel;

// A blue full-screen layer, then the brush revealing it through a red picture.
class SplineBrushFrame : public ::testing::Test {
protected:
    static std::string archive()
    {
        Ref<EFX::ImageEffect> under(new EFX::ImageEffect);
        Example::setInteger(*under, "Width", 640);
        Example::setInteger(*under, "Height", 480);
        setVector4(*under, "Color", 0.0f, 0.0f, 1.0f, 1.0f);
        Ref<EFX::SplineBrushEffect> brush(new EFX::SplineBrushEffect);
        setString(*brush, "Texture", "red.png");
        setString(*brush, "Brush", "dot.png");
        return TestSupport::pictureTrack({under, brush}, [](Example::DemoBuilder& demo) {
            demo.addPicture("red.png", TestSupport::solid(4, 4, {255, 0, 0, 255}));
            demo.addPicture("dot.png", TestSupport::solid(8, 8, {255, 255, 255, 255}));
        });
    }

    bool blue(int x, int y) const
    {
        const Pixel p = h.pixel(x, y);
        return p[0] < 8 && p[2] > 247;
    }
    bool red(int x, int y) const
    {
        const Pixel p = h.pixel(x, y);
        return p[0] > 247 && p[2] < 8;
    }

    TestSupport::TrackHarness h{archive()};
    EFX::SplineBrushEffect& brush = child<EFX::SplineBrushEffect>(h, 1);
};

// Opaque brush, Dissolve 0.5: every stamp adds a quarter to the mask.
TEST_F(SplineBrushFrame, StampsBuildTheMaskByTheBlendArithmetic)
{
    setFloat(brush, "Segments", 1.0f);
    setFloat(brush, "BrushSize", 40.0f);
    using TestSupport::Eq;
    using TestSupport::F;
    for (int k = 1; k <= 5; ++k) {
        h.frame(static_cast<float>(k - 1)); // stamps at 0, 1, ..., k - 1, all at (320, 240)
        TestSupport::RGBA pixel{0.0f, 0.0f, 1.0f, 1.0f};
        pixel[3] = 0.0f; // the cleared mask
        for (int stamp = 0; stamp < k; ++stamp) {
            const float rgb[3] = {pixel[0], pixel[1], pixel[2]}; // only alpha is written
            pixel = TestSupport::blend({Eq::Add, F::SrcAlpha, F::One}, {0.0f, 0.0f, 0.0f, 0.5f}, pixel);
            std::copy(rgb, rgb + 3, pixel.begin());
        }
        pixel = TestSupport::blend({Eq::Add, F::OneMinusDstAlpha, F::DstAlpha}, {1.0f, 0.0f, 0.0f, 1.0f}, pixel);
        const float mask = std::min(1.0f, static_cast<float>(k) / 4.0f);
        for (const auto& [x, y] : {std::pair{320, 240}, std::pair{285, 205}, std::pair{355, 275}}) {
            const Pixel got = h.pixel(x, y);
            SCOPED_TRACE("k " + std::to_string(k) + " at " + std::to_string(x) + ", " + std::to_string(y));
            EXPECT_NEAR(got[0] / 255.0f, pixel[0], 2.0f / 255.0f);
            EXPECT_NEAR(got[2] / 255.0f, pixel[2], 2.0f / 255.0f);
            // Picture x (1 - mask) + previous x mask.
            EXPECT_NEAR(got[0] / 255.0f, 1.0f - mask, 2.0f / 255.0f);
            EXPECT_NEAR(got[2] / 255.0f, mask, 2.0f / 255.0f);
        }
        EXPECT_TRUE(red(20, 20));
        EXPECT_TRUE(red(365, 240)); // beyond the stamp's half side of 40
    }
}

// Dissolve 1: each stamp clears the picture under it. The path runs right,
// 150 units a second, stamped three times a second of path time.
TEST_F(SplineBrushFrame, AnAnimatedPathIsStampedAtItsTimesUpToTheFrame)
{
    setFloat(brush, "Dissolve", 1.0f);
    setFloat(brush, "BrushSize", 8.0f);
    setFloat(brush, "Segments", 3.0f);
    setVector2(brush, "Position", 100.0f, 240.0f);
    Example::animate<Core::Vector2Variable>(brush, "Position", "time * 150");
    // Later frames first: seeking backwards shortens the stroke.
    for (const float time : {2.0f, 1.0f, 0.0f, 1.5f}) {
        SCOPED_TRACE("time " + std::to_string(time));
        h.frame(time);
        std::vector<float> stamps;
        for (float s = 0.0f; !(s > time); s = s + 1.0f / 3.0f)
            stamps.push_back(s);
        EXPECT_EQ(stamps.size(), static_cast<size_t>(std::floor(time * 3.0f + 1e-4f)) + 1);
        for (const float s : stamps) {
            const int x = static_cast<int>(std::lround(100.0f + 150.0f * s));
            EXPECT_TRUE(blue(x, 240)) << "stamp at " << s;
            EXPECT_TRUE(red(x + 25, 240)) << "after the stamp at " << s;
            EXPECT_TRUE(red(x, 255)) << "below the stamp at " << s;
        }
        EXPECT_TRUE(red(75, 240));
    }
}

// A Position of another kind counts as missing: every stamp lies at the
// default (320, 240), whatever the path would have been.
TEST_F(SplineBrushFrame, APositionOfAnotherKindStampsAtTheDefault)
{
    setFloat(brush, "Dissolve", 1.0f);
    setFloat(brush, "BrushSize", 8.0f);
    Ref<Core::FloatVariable> other(new Core::FloatVariable);
    other->setName("Position");
    other->setValue(100.0f);
    brush.add(other);
    h.frame(3.0f);
    EXPECT_TRUE(blue(320, 240));
    EXPECT_TRUE(red(100, 240));
    EXPECT_TRUE(red(100, 100));
    EXPECT_TRUE(red(335, 240));
}

} // namespace
