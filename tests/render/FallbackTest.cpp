// The renderer's paths for drivers without some extensions, run on the real
// driver with extensions switched off by MESA_EXTENSION_OVERRIDE (set by the
// build for each program made from this file). Each test skips where the
// driver has what it would take away.
#include "GLChecks.h"

#include "image/Image2D.h"
#include "image/Image3D.h"
#include "image/ImageCubeMap.h"
#include "render/Extensions.h"
#include "render/TextureImage.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

namespace {

using Core::Ref;
using TestSupport::glErrors;

class FallbackTest : public ::testing::Test {
protected:
    void SetUp() override { glErrors(); }
    void TearDown() override { EXPECT_TRUE(glErrors().empty()); }

    const Rend::Extensions& has() const { return Rend::extensions(); }
    Rend::Renderer& renderer() { return window.app; }

    TestSupport::GLWindow window;
};

Ref<Img::Image2D> picture()
{
    Ref<Img::Image2D> image(new Img::Image2D());
    image->allocate(2, 2, Img::RGB);
    return image;
}

TEST_F(FallbackTest, WithoutMultitextureEveryUnitIsTheOneUnit)
{
    if (has().ARB_multitexture)
        GTEST_SKIP() << "the driver has GL_ARB_multitexture";
    Ref<Rend::TextureImage> a(new Rend::TextureImage(picture()));
    Ref<Rend::TextureImage> b(new Rend::TextureImage(picture()));
    renderer().bindTexture(2, a);
    renderer().bindTexture(5, b);
    EXPECT_EQ(renderer().getBoundTexture(2), a);
    EXPECT_EQ(renderer().getBoundTexture(5), b);
    EXPECT_EQ(TestSupport::integer(GL_TEXTURE_BINDING_2D), GLint(b->getId()));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    renderer().unbindAllTextures();
    EXPECT_FALSE(renderer().getBoundTexture(5));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(FallbackTest, VolumesAndCubeMapsNeedTheirExtensions)
{
    if (has().EXT_texture3D || has().ARB_texture_cube_map || has().EXT_texture_cube_map)
        GTEST_SKIP() << "the driver has 3-D or cube-map textures";
    Ref<Img::Image3D> volume(new Img::Image3D());
    volume->allocate(2, 2, 2, Img::RGB);
    Ref<Rend::TextureImage> texture3D(new Rend::TextureImage(volume));
    try {
        texture3D->bind();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "3D textures are not supported");
    }
    Ref<Img::ImageCubeMap> cube(new Img::ImageCubeMap());
    Ref<Rend::TextureImage> cubeTexture(new Rend::TextureImage(cube));
    try {
        cubeTexture->bind();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cubemap textures are not supported");
    }
    EXPECT_EQ(texture3D->getId(), 0u);
    EXPECT_EQ(cubeTexture->getId(), 0u);
}

} // namespace
