// The noise effect on the real driver: one texel on each viewport pixel,
// moved by whole texels, on every viewport size (reference: the texel that
// hand computation puts on each pixel); texel scales by texture kind; every
// kind of texture the library holds drawn without a GL error.
#include "ShaderHarness.h"
#include "effects/NoiseEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "image/Image1D.h"
#include "image/Image2D.h"
#include "image/Image3D.h"
#include "image/ImageCubeMap.h"
#include "image/PixelFormat.h"
#include "render/DepthTexture.h"
#include "render/InternalTexture.h"
#include "render/TextureImage.h"
#include "render/TextureLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Core::Ref;

// A picture whose every texel differs from every other: (x, y, x ^ y).
Example::Picture distinct(int size)
{
    Example::Picture p;
    p.width = p.height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p.pixels.insert(p.pixels.end(), {static_cast<uint8_t>(x * 256 / size), static_cast<uint8_t>(y * 256 / size),
                                                static_cast<uint8_t>((x ^ y) & 255)});
    return p;
}

// One noise effect on the picture of that size, sampled NEAREST.
std::string archive(int size)
{
    Example::DemoBuilder demo;
    demo.addPicture("noise.png", distinct(size));
    demo.addRenderTarget("target", 32, 16);
    demo.addInternalTexture("copied", 24, 12);
    Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 100.0f});
    Ref<EFX::NoiseEffect> noise(new EFX::NoiseEffect);
    noise->setInterval({0.0f, 100.0f});
    Example::setString(*noise, "Noise", "noise.png");
    track->addChild(noise);
    demo.setTrack(track);
    return demo.bytes();
}

struct Layout {
    int width, height; // of the window
    int size;          // of the square noise picture
    float offsetX, offsetY;
};

void PrintTo(const Layout& l, std::ostream* os)
{
    *os << l.width << " x " << l.height << ", " << l.size << " texels, offset (" << l.offsetX << ", " << l.offsetY
        << ")";
}

class NoiseLayoutTest : public ::testing::TestWithParam<Layout> {};

// The pixel x, y from the top left shows texel ((x + offset x) mod size,
// (y + offset y) mod size), image rows from the top.
TEST_P(NoiseLayoutTest, OneTexelOnEachPixelMovedByTheOffset)
{
    const Layout l = GetParam();
    ShaderTest::ShaderHarness h(archive(l.size), l.width, l.height);
    Rend::TextureLibrary::instance().find("noise.png")->setFilter(0);
    auto& noise = dynamic_cast<EFX::NoiseEffect&>(*h.getTrack()->getChildren().at(0));
    Example::setVector2(noise, "Offset", l.offsetX, l.offsetY);
    EXPECT_EQ(noise.getTexelScale().x, 1.0f / static_cast<float>(l.size));
    h.draw(noise, true);
    const std::vector<uint8_t> frame = h.pixels();
    const Example::Picture texels = distinct(l.size);
    int mismatches = 0;
    for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x) {
            const int tx = (x + static_cast<int>(l.offsetX)) % l.size;
            const int ty = (y + static_cast<int>(l.offsetY)) % l.size;
            for (int c = 0; c < 3; ++c)
                mismatches += frame[(static_cast<size_t>(y) * l.width + x) * 4 + c] !=
                              texels.pixels[(static_cast<size_t>(ty) * l.size + tx) * 3 + c];
        }
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Viewports, NoiseLayoutTest,
    ::testing::Values(Layout{1024, 768, 4, 1.0f, 2.0f}, Layout{800, 600, 4, 1.0f, 2.0f},
        Layout{1024, 768, 256, 0.0f, 0.0f},    // four times across, three times down
        Layout{1024, 768, 256, 128.0f, 64.0f})); // starting at (0.5, 0.25)

// Each kind of texture the library holds: its texel scale, and a frame with
// no GL error.
TEST(NoiseKindsTest, EveryKindOfTextureDraws)
{
    ShaderTest::ShaderHarness h(archive(4), 320, 240);
    auto& noise = dynamic_cast<EFX::NoiseEffect&>(*h.getTrack()->getChildren().at(0));
    Rend::TextureLibrary& library = Rend::TextureLibrary::instance();
    auto named = [](Ref<Img::Image> image, const std::string& name) {
        image->getName() = name;
        return Ref<Rend::Texture>(new Rend::TextureImage(image));
    };
    Ref<Img::Image1D> row(new Img::Image1D);
    row->allocate(64, Img::RGB);
    library.add(named(row, "row"));
    Ref<Img::Image3D> volume(new Img::Image3D);
    volume->allocate(8, 2, 4, Img::RGB);
    library.add(named(volume, "volume"));
    Ref<Img::ImageCubeMap> cube(new Img::ImageCubeMap);
    cube->setFormat(Img::RGB);
    cube->setSize(4, 4);
    for (int32_t i = 0; i < 6; ++i) {
        Ref<Img::Image2D> face(new Img::Image2D);
        face->allocate(4, 4, Img::RGB);
        cube->setFace(i, face);
    }
    library.add(named(cube, "cube"));
    library.add(named(Ref<Img::Image>(new Img::Image), "bare")); // uploads nothing: no target
    Ref<Rend::DepthTexture> depth(new Rend::DepthTexture);
    depth->setName("depth");
    depth->setSize(8, 8);
    library.add(depth);
    Ref<Rend::InternalTexture> flat(new Rend::InternalTexture);
    flat->setName("flat");
    flat->setSize(16, 0);
    library.add(flat);

    const struct {
        const char* name;
        float scaleX, scaleY;
    } kinds[] = {
        {"noise.png", 0.25f, 0.25f}, {"row", 1.0f / 64.0f, 1.0f}, {"volume", 0.125f, 0.5f}, {"cube", 1.0f, 1.0f},
        {"bare", 1.0f, 1.0f}, {"copied", 1.0f / 24.0f, 1.0f / 12.0f}, {"target", 1.0f / 32.0f, 1.0f / 16.0f},
        {"depth", 1.0f, 1.0f}, {"flat", 1.0f / 16.0f, 1.0f}, // a size of 0 counts as 1
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        Example::setString(noise, "Noise", k.name);
        EXPECT_EQ(noise.getTexelScale().x, k.scaleX);
        EXPECT_EQ(noise.getTexelScale().y, k.scaleY);
        h.draw(noise, true);
    }
    Example::setString(noise, "Noise", "nothing");
    EXPECT_EQ(noise.getTexelScale().y, 1.0f); // the last scale stays
    h.draw(noise, false);
}

} // namespace
