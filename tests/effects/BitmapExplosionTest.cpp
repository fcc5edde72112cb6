// The bitmap explosion's particles without a display: colours from pictures
// encoded and decoded by netpbm, the rest layout, the random directions and
// the limits on what prepare builds.
#include "effects/BitmapExplosionEffect.h"
#include "examples/Parameters.h"
#include "image/Image1D.h"
#include "image/PixelFormat.h"
#include "math/Random.h"
#include "render/InternalTexture.h"
#include "support/TempDir.h"
#include "effects/Libraries.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace {

using Core::Ref;
using Particles = std::vector<EFX::ExplosionParticle>;

struct Pam {
    int width = 0, height = 0, depth = 0;
    std::vector<uint8_t> samples;
};

// A netpbm PAM file with 8-bit samples.
Pam readPam(const std::string& bytes)
{
    std::istringstream in(bytes);
    Pam pam;
    std::string word;
    while (in >> word && word != "ENDHDR") {
        if (word == "WIDTH")
            in >> pam.width;
        else if (word == "HEIGHT")
            in >> pam.height;
        else if (word == "DEPTH")
            in >> pam.depth;
    }
    in.get();
    pam.samples.resize(static_cast<size_t>(pam.width) * pam.height * pam.depth);
    in.read(reinterpret_cast<char*>(pam.samples.data()), static_cast<std::streamsize>(pam.samples.size()));
    return pam;
}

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
    Pam netpbmPicture(bool alpha, int32_t format)
    {
        const int w = 7, h = 5;
        std::mt19937 random(alpha ? 3 : 4);
        std::ostringstream raw;
        if (alpha)
            raw << "P7\nWIDTH " << w << "\nHEIGHT " << h << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        else
            raw << "P6\n" << w << " " << h << "\n255\n";
        for (int i = 0; i < w * h * (alpha ? 4 : 3); ++i)
            raw << static_cast<char>(random() & 255);
        const std::string in = dir.write(alpha ? "in.pam" : "in.ppm", raw.str());
        const std::string png = dir.file("in.png");
        const std::string encode = alpha ? "pamtopng " : "pnmtopng -force ";
        EXPECT_EQ(TestSupport::run(encode + in + " > " + png + " 2>/dev/null"), 0);
        EXPECT_EQ(TestSupport::run("pngtopam -alphapam " + png + " > " + dir.file("out.pam")), 0);

        const std::string bytes = TestSupport::TempDir::readFile(png);
        Ref<Core::Resource> resource(new Core::Resource);
        resource->setName("in.png");
        resource->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        auto image = Img::ImageManager::instance().load2D(resource, format);
        EXPECT_TRUE(image);
        if (image)
            TestSupport::addPicture("in.png", image);
        return readPam(TestSupport::TempDir::readFile(dir.file("out.pam")));
    }

    TestSupport::TempDir dir;
};

// The generator, written out for the model.
struct ModelRandom {
    uint32_t state;
    int32_t next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 32767u);
    }
    float next01() { return static_cast<float>(next() / 32767.0); }
};

TEST_F(BitmapExplosionTest, ParticlesFollowThePixelsOfNetpbmPictures)
{
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        const Pam pam = netpbmPicture(alpha, alpha ? Img::RGBA : Img::RGB);
        ASSERT_EQ(pam.width, 7);
        ASSERT_EQ(pam.height, 5);
        auto effect = prepared("in.png");
        Math::seedRandom(1);
        effect->prepare(); // as loading does: the second replaces the first
        const Particles& particles = effect->getParticles();
        ASSERT_EQ(particles.size(), 35u);

        ModelRandom random{1};
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const EFX::ExplosionParticle& p = particles[static_cast<size_t>(y * 7 + x)];
                const uint8_t* s = &pam.samples[static_cast<size_t>((y * 7 + x) * pam.depth)];
                const uint32_t a = pam.depth == 4 ? s[3] : 255;
                // Three bytes pack as 0RGB: red 0, then the picture's red,
                // green and blue as green, blue and alpha. Four bytes are
                // RGBA with the colour premultiplied by alpha.
                const uint32_t want[4] = {alpha ? s[0] * a / 255 : 0, alpha ? s[1] * a / 255 : s[0],
                    alpha ? s[2] * a / 255 : s[1], alpha ? a : s[2]};
                EXPECT_EQ(p.color.x, static_cast<float>(want[0]) / 255.0f);
                EXPECT_EQ(p.color.y, static_cast<float>(want[1]) / 255.0f);
                EXPECT_EQ(p.color.z, static_cast<float>(want[2]) / 255.0f);
                EXPECT_EQ(p.color.w, static_cast<float>(want[3]) / 255.0f);

                const Math::Vector3 rest{static_cast<float>(x) / 7.0f - 0.5f, static_cast<float>(y) / 5.0f - 0.5f,
                    -5.0f};
                EXPECT_EQ(p.rest.x, rest.x);
                EXPECT_EQ(p.rest.y, rest.y);
                EXPECT_EQ(p.rest.z, -5.0f);
                EXPECT_EQ(p.size, 2.0f * (1.0f / 7.0f));
                const float r1 = 2.0f * random.next01() - 1.0f;
                const float r2 = 2.0f * random.next01() - 1.0f;
                Math::Vector3 n = rest;
                n.normalize();
                EXPECT_EQ(p.direction.x, n.x + 0.3f * r1);
                EXPECT_EQ(p.direction.y, n.y + 0.3f * r2);
                EXPECT_EQ(p.direction.z, n.z);
                EXPECT_LT(p.direction.z, -0.98f);
            }
        // Exactly two draws per pixel.
        EXPECT_EQ(Math::random(), random.next());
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
    const Case cases[] = {
        {Img::Luminance, 0xc8, 0, 0, 0, 0xc8},            // black, alpha the byte
        {Img::LuminanceAlpha, 0x1234, 0, 0, 0x12, 0x34},
        {Img::RGB, 0x102030, 0, 0x10, 0x20, 0x30},
        {Img::RGBA, 0x10203040, 0x10, 0x20, 0x30, 0x40},
        {99, 0, 0, 0, 0, 0},                              // no pixel data: every colour 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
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
        EXPECT_EQ(Math::random(), ModelRandom{1}.next()) << name; // no draws
    }
}

TEST_F(BitmapExplosionTest, APictureAboveTheLimitEndsPrepare)
{
    // Pictures without pixel data: the sizes alone count.
    Ref<Img::Image2D> atLimit(new Img::Image2D);
    atLimit->allocate(1024, 1024, 99);
    TestSupport::addPicture("at.png", atLimit);
    EXPECT_EQ(prepared("at.png")->getParticles().size(), size_t{1} << 20);

    for (const auto& [w, h] : {std::pair{1025, 1024}, std::pair{1 << 30, 1 << 30}}) {
        Ref<Img::Image2D> above(new Img::Image2D);
        above->allocate(w, h, 99);
        TestSupport::addPicture("above.png", above);
        try {
            prepared("above.png");
            ADD_FAILURE() << "no error for " << w << " x " << h;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                "EFX::BitmapExplosionEffect \"boom\": the pixel count of Texture \"above.png\" is " +
                    std::to_string(int64_t{w} * h) + ", above the limit of 1048576");
        }
        Rend::TextureLibrary::destroy();
    }
}

} // namespace
