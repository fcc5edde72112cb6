// The bitmap explosion's particles without a display: colours from pictures
// encoded and decoded by netpbm, the rest layout, the random directions and
// the limits on what prepare builds.
#include "effects/BitmapExplosionEffect.h"
#include "examples/Parameters.h"
#include "image/Image1D.h"
#include "image/PixelFormat.h"
#include "math/Random.h"
#include "render/InternalTexture.h"
#include "image/Pictures.h"
#include "support/TempDir.h"
#include "effects/Libraries.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>

namespace {

using Core::Ref;
using Particles = std::vector<EFX::ExplosionParticle>;

class BitmapExplosionTest : public TestSupport::EffectLibraries {
protected:
    // The effect on the texture, prepared with the generator at the seed.
    Ref<EFX::BitmapExplosionEffect> prepared(const std::string& texture, uint32_t seed = 1)
    {
        Ref<EFX::BitmapExplosionEffect> effect(new EFX::BitmapExplosionEffect);
        effect->setName("boom");
        Example::setString(*effect, "Texture", texture);
        Math::seedRandom(seed);
        effect->prepare();
        return effect;
    }

    // A picture encoded by netpbm (RGB through pnmtopng, RGBA through
    // pamtopng), decoded by the program as the format asks, and as netpbm
    // decodes it.
    TestSupport::Pixels netpbmPicture(bool alpha, int32_t format)
    {
        // Different fixed seeds for the two kinds give each its own raw bytes, and the same bytes
        // on every run.
        std::mt19937 random(alpha ? 3 : 4);
        std::string raw =
            alpha ? "P7\nWIDTH 7\nHEIGHT 5\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" : "P6\n7 5\n255\n";
        // 7 x 5 pixels of 4 or 3 channels gives 140 or 105 random bytes after the header.
        for (int i = 0; i < 7 * 5 * (alpha ? 4 : 3); ++i)
            raw += static_cast<char>(random() & 255);
        dir.write(alpha ? "in.pam" : "in.ppm", raw);
        // The PNG is made by netpbm rather than by the program, so the program's decoder is
        // checked against an outside encoder.
        const std::string png = TestSupport::make(dir, alpha ? "pamtopng in.pam" : "pnmtopng -force in.ppm", "in.png");
        auto image = Img::ImageManager::instance().load2D(TestSupport::resourceOf("in.png", png), format);
        EXPECT_TRUE(image);
        // Only a loaded image is registered, and a failed load is already recorded by the
        // EXPECT_TRUE above.
        if (image)
            TestSupport::addPicture("in.png", image);
        // The expected pixels are netpbm's own decoding of the same PNG that the program loaded.
        return TestSupport::readNetpbm(TestSupport::make(dir, "pngtopam -alphapam in.png", "out.pam"));
    }

    // Holds the netpbm inputs and outputs that netpbmPicture writes and reads back.
    TestSupport::TempDir dir;
};

TEST_F(BitmapExplosionTest, ParticlesFollowThePixelsOfNetpbmPictures)
{
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        const TestSupport::Pixels decoded = netpbmPicture(alpha, alpha ? Img::RGBA : Img::RGB);
        ASSERT_EQ(decoded.width, 7);
        ASSERT_EQ(decoded.height, 5);
        // prepared() has already prepared once. Reseeding to 1 before the second prepare makes its
        // draws the sequence that the model replays below. The size check of 35 shows that the
        // particles were replaced rather than appended.
        auto effect = prepared("in.png");
        Math::seedRandom(1);
        effect->prepare(); // as loading does: the second replaces the first
        const Particles& particles = effect->getParticles();
        // There is one particle per pixel, 7 x 5 = 35, stored row by row from the decoded
        // picture's top row.
        ASSERT_EQ(particles.size(), 35u);

        TestSupport::ModelRandom random{1};
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const EFX::ExplosionParticle& p = particles[static_cast<size_t>(y * 7 + x)];
                const uint8_t* s = decoded.at(x, y);
                // An RGB picture has no alpha channel, so alpha counts as 255 and nothing is
                // premultiplied.
                const uint32_t a = decoded.channels == 4 ? s[3] : 255;
                // Three bytes pack as 0RGB: red 0, then the picture's red,
                // green and blue as green, blue and alpha. Four bytes are
                // RGBA with the colour premultiplied by alpha.
                const uint32_t want[4] = {alpha ? s[0] * a / 255 : 0, alpha ? s[1] * a / 255 : s[0],
                    alpha ? s[2] * a / 255 : s[1], alpha ? a : s[2]};
                // For example, an RGBA pixel (200, 100, 50, 128) expects red 200 * 128 / 255 = 100
                // in integer division, so color.x must equal 100 / 255.
                EXPECT_EQ(p.color.x, static_cast<float>(want[0]) / 255.0f);
                EXPECT_EQ(p.color.y, static_cast<float>(want[1]) / 255.0f);
                EXPECT_EQ(p.color.z, static_cast<float>(want[2]) / 255.0f);
                EXPECT_EQ(p.color.w, static_cast<float>(want[3]) / 255.0f);

                // Rest positions span [-0.5, 0.5) across the picture at depth -5. For example, x =
                // 3 gives 3 / 7 - 0.5, about -0.071.
                const Math::Vector3 rest{static_cast<float>(x) / 7.0f - 0.5f, static_cast<float>(y) / 5.0f - 0.5f,
                    -5.0f};
                EXPECT_EQ(p.rest.x, rest.x);
                EXPECT_EQ(p.rest.y, rest.y);
                EXPECT_EQ(p.rest.z, -5.0f);
                // Each particle's size is twice the width of one column, 2 / 7.
                EXPECT_EQ(p.size, 2.0f * (1.0f / 7.0f));
                // There are two draws per pixel, in pixel order, mapped from [0, 1) to [-1, 1).
                // They shift x and y of the normalised rest point by up to 0.3, and z stays
                // unjittered.
                const float r1 = 2.0f * random.next01() - 1.0f;
                const float r2 = 2.0f * random.next01() - 1.0f;
                Math::Vector3 n = rest;
                n.normalize();
                EXPECT_EQ(p.direction.x, n.x + 0.3f * r1);
                EXPECT_EQ(p.direction.y, n.y + 0.3f * r2);
                EXPECT_EQ(p.direction.z, n.z);
                // Since |x| and |y| are at most 0.5 against z = -5, the normalised z stays near
                // -1. The corner (-0.5, -0.5, -5) gives -5 / 5.0498, about -0.990.
                EXPECT_LT(p.direction.z, -0.98f);
            }
        // Exactly two draws per pixel.
        EXPECT_EQ(Math::random(), random.next());
        // Both rounds register "in.png", so the library is emptied between them.
        Rend::TextureLibrary::destroy();
    }
}

TEST_F(BitmapExplosionTest, EveryPixelFormatPacksBigEndian)
{
    struct Case {
        int32_t format;
        uint32_t pixel;
        float r, g, b, a;
    };
    // A pixel value is the format's bytes read big-endian. LuminanceAlpha 0x1234 puts 0x12 into
    // blue and 0x34 into alpha, and RGB 0x102030 shifts each byte one channel along, as in the
    // netpbm test.
    const Case cases[] = {
        {Img::Luminance, 0xc8, 0, 0, 0, 0xc8},            // black, alpha the byte
        {Img::LuminanceAlpha, 0x1234, 0, 0, 0x12, 0x34},
        {Img::RGB, 0x102030, 0, 0x10, 0x20, 0x30},
        {Img::RGBA, 0x10203040, 0x10, 0x20, 0x30, 0x40},
        {99, 0, 0, 0, 0, 0},                              // no pixel data: every colour 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Every pixel of the 3 x 2 picture has the same value, so all six particles must carry one
        // colour.
        TestSupport::addPicture("p", TestSupport::picture(3, 2, c.format, [&](int, int) { return c.pixel; }));
        auto effect = prepared("p");
        ASSERT_EQ(effect->getParticles().size(), 6u);
        for (const auto& p : effect->getParticles()) {
            EXPECT_EQ(p.color.x, c.r / 255.0f);
            EXPECT_EQ(p.color.y, c.g / 255.0f);
            EXPECT_EQ(p.color.z, c.b / 255.0f);
            EXPECT_EQ(p.color.w, c.a / 255.0f);
        }
        Rend::TextureLibrary::destroy();
    }
}

TEST_F(BitmapExplosionTest, OnlyTwoDimensionalImageTexturesExplode)
{
    // A 1D image, an internal texture that is no image, an unregistered name and a picture of
    // width 0 must each give no particles.
    Ref<Img::Image1D> line(new Img::Image1D);
    line->allocate(16, Img::RGBA);
    TestSupport::addPicture("line", line);
    Ref<Rend::InternalTexture> copy(new Rend::InternalTexture);
    copy->setName("copy");
    copy->setSize(16, 16);
    Rend::TextureLibrary::instance().add(copy);
    TestSupport::addPicture("empty", TestSupport::picture(0, 5, Img::RGBA, [](int, int) { return 0u; }));
    for (const char* name : {"line", "copy", "missing", "empty"}) {
        auto effect = prepared(name);
        EXPECT_TRUE(effect->getParticles().empty()) << name;
        // Each prepare reseeds to 1. If prepare drew nothing, the next Math::random equals the
        // model's first value.
        EXPECT_EQ(Math::random(), TestSupport::ModelRandom{1}.next()) << name; // no draws
    }
}

TEST_F(BitmapExplosionTest, APictureAboveTheLimitEndsPrepare)
{
    // Pictures without pixel data: the sizes alone count.
    Ref<Img::Image2D> atLimit(new Img::Image2D);
    // Format 99 allocates no pixel data, so only the sizes count. 1024 x 1024 gives exactly the
    // limit, 2^20 = 1048576, and is accepted.
    atLimit->allocate(1024, 1024, 99);
    TestSupport::addPicture("at.png", atLimit);
    EXPECT_EQ(prepared("at.png")->getParticles().size(), size_t{1} << 20);

    // One column over the limit gives 1025 * 1024 = 1049600. 2^30 x 2^30 gives 2^60, which
    // overflows 32 bits, so the expected text uses a 64-bit product.
    for (const auto& [w, h] : {std::pair{1025, 1024}, std::pair{1 << 30, 1 << 30}}) {
        Ref<Img::Image2D> above(new Img::Image2D);
        above->allocate(w, h, 99);
        TestSupport::addPicture("above.png", above);
        try {
            prepared("above.png");
            // This line is reached only if prepare returned without throwing.
            ADD_FAILURE() << "no error for " << w << " x " << h;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "EFX::BitmapExplosionEffect \"boom\": Texture \"above.png\" (" +
                                                 std::to_string(w) + " x " + std::to_string(h) + ") gives " +
                                                 std::to_string(int64_t{w} * h) +
                                                 " particles, more than the limit of 1048576");
        }
        // The library is emptied before the next size registers "above.png" again.
        Rend::TextureLibrary::destroy();
    }
}

} // namespace
