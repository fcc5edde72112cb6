// The renderer's paths for drivers without some extensions, run on the real
// driver with extensions switched off by MESA_EXTENSION_OVERRIDE (set by the
// build for each program made from this file, which also names the suite
// after the override). Each test skips where the driver has what it would
// take away.
#include "GLChecks.h"

#include "image/Image2D.h"
#include "image/Image3D.h"
#include "image/ImageCubeMap.h"
#include "render/ARBProgram.h"
#include "render/Extensions.h"
#include "render/GLSLProgram.h"
#include "render/PBufferTexture.h"
#include "render/TextureImage.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

namespace {

using Core::Ref;
using TestSupport::glErrors;

#ifndef FALLBACK
// When the build gives no override name, the suite is called Fallback.
#define FALLBACK Fallback
#endif

class FallbackBase : public ::testing::Test {
protected:
    // glErrors() drains errors left by earlier tests or by creating the window, so TearDown judges
    // only the errors raised by this test.
    void SetUp() override
    {
        TestSupport::keepDriverLoaded();
        glErrors();
    }
    // Every fallback path must finish without leaving any GL error queued.
    void TearDown() override { EXPECT_TRUE(glErrors().empty()); }

    // The flags come from Rend::extensions(), which matches the driver's extension names one by
    // one, so an overridden-off name reads as false here.
    const Rend::Extensions& has() const { return Rend::extensions(); }
    Rend::Renderer& renderer() { return window.app; }

    TestSupport::GLWindow window;
};

// The suite name comes from the macro, while the fixture's code stays shared in FallbackBase.
class FALLBACK : public FallbackBase {};

// Wraps text as a resource, which is how programs take their source through load(); the size is
// narrowed to uint32_t.
Ref<Core::Resource> resource(const std::string& text)
{
    Ref<Core::Resource> r(new Core::Resource());
    r->setData(text.data(), static_cast<uint32_t>(text.size()));
    return r;
}

// A 2 x 2 RGB image is just enough to build a 2-D texture from.
Ref<Img::Image2D> picture()
{
    Ref<Img::Image2D> image(new Img::Image2D());
    image->allocate(2, 2, Img::RGB);
    return image;
}

TEST_F(FALLBACK, WithoutMultitextureEveryUnitIsTheOneUnit)
{
    if (has().ARB_multitexture)
        GTEST_SKIP() << "the driver has GL_ARB_multitexture";
    Ref<Rend::TextureImage> a(new Rend::TextureImage(picture()));
    Ref<Rend::TextureImage> b(new Rend::TextureImage(picture()));
    renderer().bindTexture(2, a);
    renderer().bindTexture(5, b);
    EXPECT_EQ(renderer().getBoundTexture(2), a);
    EXPECT_EQ(renderer().getBoundTexture(5), b);
    // The renderer remembers a texture for each unit index, but the driver has one unit, so its
    // 2-D binding is b, the one bound last.
    EXPECT_EQ(TestSupport::integer(GL_TEXTURE_BINDING_2D), GLint(b->getId()));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    renderer().unbindAllTextures();
    // Unbinding everything clears the renderer's record and disables 2-D texturing on the single
    // unit.
    EXPECT_FALSE(renderer().getBoundTexture(5));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(FALLBACK, VolumesAndCubeMapsNeedTheirExtensions)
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
    // Each failed bind leaves its id at 0, so no GL texture name was generated for either.
    EXPECT_EQ(texture3D->getId(), 0u);
    EXPECT_EQ(cubeTexture->getId(), 0u);
}

TEST_F(FALLBACK, WithoutShaderObjectsGLSLProgramsDoNothing)
{
    if (has().ARB_shader_objects)
        GTEST_SKIP() << "the driver has GL_ARB_shader_objects";
    Ref<Rend::GLSLProgram> program(new Rend::GLSLProgram());
    program->load(resource("#vertexprogram\nvoid main() { gl_Position = ftransform(); }\n"
                           "#fragmentprogram\nuniform sampler2D s;\nvoid main() { gl_FragColor = texture2D(s, vec2(0.0)); }\n"));
    // Loading the source still succeeds, but no GL program object exists, so the id stays 0.
    EXPECT_EQ(program->getId(), 0u);
    renderer().bindGLSLProgram(program);
    EXPECT_EQ(renderer().getProgramBits(), 4);
    Ref<Rend::TextureImage> texture(new Rend::TextureImage(picture()));
    renderer().bindTexture("s", texture);
    // The program cannot locate sampler "s", as findSampler's -1 shows, so the texture bound by
    // name reaches no unit.
    EXPECT_FALSE(renderer().getBoundTexture(0));
    EXPECT_EQ(program->findSampler("s"), -1);
    // Uniform writes, unbinding and destroy on the empty program must all be quiet; TearDown
    // checks for GL errors.
    program->setUniform1f("time", 1.0f);
    renderer().unbindGLSLProgram(program);
    program->destroy();
}

TEST_F(FALLBACK, WithoutFragmentProgramsARBProgramsDoNothing)
{
    if (has().ARB_fragment_program)
        GTEST_SKIP() << "the driver has GL_ARB_fragment_program";
    Ref<Rend::FragmentProgram> program(new Rend::FragmentProgram());
    program->load(resource("!!ARBfp1.0\nMOV result.color, program.local[0];\nEND\n"));
    EXPECT_EQ(program->getId(), 0u);
    renderer().bindFragmentProgram(program);
    // The static parameter call runs with no GL fragment program, so it must not raise an error.
    Rend::FragmentProgram::setLocalParameter4f(0, 1, 2, 3, 4);
    renderer().unbindFragmentProgram(program);
    // Once the program is unbound, the renderer's program bits drop back to 0.
    EXPECT_EQ(renderer().getProgramBits(), 0);
}

TEST_F(FALLBACK, WithoutFramebufferObjectsDrawingStaysOnTheWindow)
{
    if (has().ARB_framebuffer_object)
        GTEST_SKIP() << "the driver has GL_ARB_framebuffer_object";
    Ref<Rend::PBufferTexture> texture(new Rend::PBufferTexture());
    texture->setPBuffer(renderer().createRenderTarget("rt", 128, 64, 1));
    EXPECT_EQ(texture->getPBuffer()->getWidth(), 128);
    renderer().setRenderTarget("rt");
    EXPECT_EQ(renderer().getCurrentRenderTarget(), texture->getPBuffer());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Clearing reaches the window itself: the pixel at (600, 400) lies outside the 128 x 64
    // target, yet it turns green.
    EXPECT_EQ(window.readPixels(600, 400, 1, 1), (std::vector<unsigned char>{0, 255, 0, 255}));
    renderer().bindTexture(0, texture);
    renderer().unbindTexture(0, texture);
    renderer().setRenderTarget("screen");
    // Selecting "screen" leaves the renderer with no current render target.
    EXPECT_FALSE(renderer().getCurrentRenderTarget());
}

} // namespace
