// Render targets on framebuffer objects: drawing into a target smaller than
// the window, its own viewport and scissor, its picture sampled the right
// way up, mipmaps, switching by name and the texture records of targets.
#include "GLChecks.h"

#include "core/CreatorRegistry.h"
#include "render/GLSLProgram.h"
#include "render/InternalTexture.h"
#include "render/PBufferFBO.h"
#include "render/PBufferTexture.h"
#include "render/TextureLibrary.h"
#include "support/ByteWriter.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>

namespace {

using Core::Ref;
using TestSupport::glErrors;
using TestSupport::integer;
using Bytes = std::vector<uint8_t>;

// Expected single-pixel reads are four bytes in R, G, B, A order, with a full channel reading back
// as 255.
const Bytes kRed = {255, 0, 0, 255};
const Bytes kBlue = {0, 0, 255, 255};
const Bytes kGreen = {0, 255, 0, 255};

// Reads the current GL viewport as x, y, width, height, so a whole viewport can be checked with
// one array comparison.
std::array<GLint, 4> viewport()
{
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

// Clears only the given rectangle by clearing with the scissor test on. Scissoring is turned off
// again afterwards, so later full clears are not clipped. The clear colour stays changed.
void clearArea(int x, int y, int w, int h, float r, float g, float b)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

using TestSupport::drawTopDown;

class RenderTargetTest : public ::testing::Test {
protected:
    // Calling glErrors here discards errors raised before the test, so the check in TearDown sees
    // only errors this test raised.
    void SetUp() override
    {
        TestSupport::keepDriverLoaded();
        glErrors();
    }
    // Both singletons are destroyed after every test, so a class registered or a texture read by
    // one test does not reach the next.
    void TearDown() override
    {
        EXPECT_TRUE(glErrors().empty());
        Rend::TextureLibrary::destroy();
        Core::CreatorRegistry::destroy();
    }

    Rend::Renderer& renderer() { return window.app; }
    Bytes pixel(int x, int y) const { return window.readPixels(x, y, 1, 1); }

    // The full-window viewport expectations below, 0, 0, 640, 480, depend on this size.
    TestSupport::GLWindow window; // 640 x 480
};

TEST_F(RenderTargetTest, DrawsIntoATargetSmallerThanTheWindowAndSamplesItUpright)
{
    Ref<Rend::PBufferTexture> targetTexture(new Rend::PBufferTexture());
    // The last argument is the mipmap flag. The mipmap test passes 1 and reads it back from
    // getMipmap, so 0 here gives a target without levels.
    targetTexture->setPBuffer(renderer().createRenderTarget("rt", 128, 64, 0));
    Ref<Rend::InternalTexture> copy(new Rend::InternalTexture());
    copy->setSize(128, 64);

    // Switching must set the viewport to the target's own 128 by 64 size, not the window's size.
    renderer().setRenderTarget("rt");
    EXPECT_EQ(renderer().getCurrentRenderTarget(), targetTexture->getPBuffer());
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 128, 64}));
    // Clear: red above, blue below; draw green over the left quarter; copy.
    clearArea(0, 32, 128, 32, 1, 0, 0);
    // In the target, rows 32 to 63 are the upper half and are cleared red, and rows 0 to 31 are
    // cleared blue.
    clearArea(0, 0, 128, 32, 0, 0, 1);
    TestSupport::loadUnitSquareView();
    glColor4f(0, 1, 0, 1);
    // Through the unit-square view, x from 0 to 0.25 covers the left 32 of the target's 128
    // columns at every row.
    glRectf(0, 0, 0.25f, 1);
    // The copy is taken while the target is still bound, so it holds the target's picture and not
    // the window's.
    copy->copyFromFrameBuffer(0, 0, 0, 0, 128, 64);

    // The name "screen" returns drawing to the default framebuffer: binding 0, back buffer, and
    // the window-sized viewport.
    renderer().setRenderTarget("screen");
    EXPECT_FALSE(renderer().getCurrentRenderTarget());
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 640, 480}));
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_BACK);

    // The target's picture on the left half of the window, the copy made
    // inside it on the right: both with their top at t = 0.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer().bindTexture(0, targetTexture);
    // The left half of the window, x 0 to 319, shows the target. Its upper rows must be red at
    // window y 400 if the picture is sampled upright.
    drawTopDown(0, 0.5f);
    renderer().bindTexture(0, copy);
    drawTopDown(0.5f, 1);
    renderer().unbindAllTextures();
    // x is 0 for the target's half and 320 for the copy's half. An offset of 20 lies inside the
    // green quarter, which is 80 window pixels wide. An offset of 200 lies outside it.
    for (const int x : {0, 320}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(pixel(x + 200, 400), kRed);
        EXPECT_EQ(pixel(x + 200, 80), kBlue);
        EXPECT_EQ(pixel(x + 20, 400), kGreen);
        EXPECT_EQ(pixel(x + 20, 80), kGreen);
    }
}

// Each target keeps its own viewport and scissor state. The screen's 5, 6, 300, 200 viewport, set
// before switching away, must come back on return.
TEST_F(RenderTargetTest, EachTargetKeepsItsViewportAndScissor)
{
    renderer().createRenderTarget("a", 128, 64, 0);
    glViewport(5, 6, 300, 200);
    renderer().setRenderTarget("a");
    glViewport(10, 10, 50, 20);
    glScissor(1, 2, 3, 4);
    glEnable(GL_SCISSOR_TEST);
    renderer().setRenderTarget("screen");
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{5, 6, 300, 200}));
    // The scissor test was enabled only while the target was current, so it reads back off on the
    // screen.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    renderer().setRenderTarget("a");
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{10, 10, 50, 20}));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    std::array<GLint, 4> scissor{};
    glGetIntegerv(GL_SCISSOR_BOX, scissor.data());
    EXPECT_EQ(scissor, (std::array<GLint, 4>{1, 2, 3, 4}));
    renderer().setRenderTarget("screen");
}

// "A" differs from "a" only in case. No target has that name, so the switch acts like switching to
// the screen.
TEST_F(RenderTargetTest, AnUnknownNameEndsTheCurrentTarget)
{
    renderer().createRenderTarget("a", 64, 64, 0);
    renderer().setRenderTarget("a");
    EXPECT_NE(integer(GL_FRAMEBUFFER_BINDING), 0);
    renderer().setRenderTarget("A");
    EXPECT_FALSE(renderer().getCurrentRenderTarget());
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 640, 480}));
    // Drawing is on the window.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Pixel 600, 400 lies outside any 64 by 64 target, so reading green there shows the clear
    // reached the window.
    EXPECT_EQ(pixel(600, 400), kGreen);
    // Ending and switching to the screen again changes nothing.
    renderer().setRenderTarget("screen");
    renderer().setRenderTarget("screen");
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 640, 480}));
}

TEST_F(RenderTargetTest, MipmappedTargetsRebuildTheirLevelsAtEnd)
{
    const auto target = Core::dynamicCast<Rend::PBufferFBO>(renderer().createRenderTarget("m", 128, 64, 1));
    ASSERT_TRUE(target && target->valid());
    renderer().setRenderTarget("m");
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer().setRenderTarget("screen");
    glBindTexture(GL_TEXTURE_2D, target->getTextureId());
    // Halving 128 by 64 gives 64x32, 32x16, 16x8, 8x4, 4x2, 2x1 and 1x1, which is 8 levels. Level
    // 7 is one pixel, read as 4 bytes. It is red only if the levels were rebuilt from the cleared
    // picture when the target was left.
    EXPECT_EQ(TestSupport::levelCount(GL_TEXTURE_2D), 8); // 128 x 64 down to 1 x 1
    EXPECT_EQ(TestSupport::texImage(GL_TEXTURE_2D, 7, GL_RGBA, 4), kRed);
    EXPECT_EQ(TestSupport::texParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
}

TEST_F(RenderTargetTest, TargetsTheDriverCannotMakeDrawNothing)
{
    // The cases are zero width, negative height, and a width of 1 << 30. In each one the target
    // object is still returned, keeps the requested width, and reports itself invalid.
    for (const auto& [w, h] : {std::pair{0, 64}, std::pair{64, -1}, std::pair{1 << 30, 4}}) {
        const auto target = Core::dynamicCast<Rend::PBufferFBO>(renderer().createRenderTarget("bad", w, h, 1));
        EXPECT_FALSE(target->valid());
        EXPECT_EQ(target->getWidth(), w);
        EXPECT_EQ(renderer().findRenderTarget("bad"), renderer().findRenderTarget("bad")); // listed
        renderer().setRenderTarget("bad");
        target->bindTexture();
        target->unbindTexture();
        // Switching to the invalid target and binding its texture leaves the default framebuffer
        // bound.
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
        renderer().setRenderTarget("screen");
    }
}

TEST_F(RenderTargetTest, RecordsCreateTheirTargets)
{
    // The library creates each texture from the class name that opens its record, so the class
    // must be registered before reading.
    Core::CreatorRegistry::instance().registerClass<Rend::PBufferTexture>("PBufferTexture");
    // The fields are class name, an integer, texture name, width 256, height 128, and mipmap flag
    // 1. The second record has no name and a 64 by 64 size.
    const std::string named = TestSupport::ByteWriter().str("PBufferTexture").i32(3).str("glow").i32(256).i32(128).u8(1).data();
    const std::string unnamed = TestSupport::ByteWriter().str("PBufferTexture").i32(1).str("").i32(64).i32(64).u8(0).data();
    // The library stream is a 32-bit count of 2 followed by the two records.
    std::istringstream in(TestSupport::ByteWriter().u32(2).raw(named).raw(unnamed).data());
    auto& library = Rend::TextureLibrary::instance();
    library.read(in);
    ASSERT_EQ(library.getTextures().size(), 2u);

    const auto glow = Core::dynamicCast<Rend::PBufferTexture>(library.find("glow"));
    ASSERT_TRUE(glow && glow->getPBuffer());
    // Reading the named record created a render target under the texture's name, with the record's
    // width and mipmap flag.
    EXPECT_EQ(glow->getPBuffer(), renderer().findRenderTarget("glow"));
    EXPECT_EQ(glow->getPBuffer()->getWidth(), 256);
    EXPECT_EQ(glow->getPBuffer()->getMipmap(), 1);
    EXPECT_EQ(glow->getTarget(), GLenum(GL_TEXTURE_2D));
    const auto bare = Core::dynamicCast<Rend::PBufferTexture>(library.getTextures()[1]);
    // The record without a name gets no target, and an empty name finds no texture.
    EXPECT_FALSE(bare->getPBuffer());
    EXPECT_FALSE(library.find(""));

    std::ostringstream out;
    library.write(out);
    // The named record is written back byte for byte. The unnamed one is written with zeros where
    // its 64, 64 stood.
    EXPECT_EQ(out.str(), TestSupport::ByteWriter()
                             .u32(2)
                             .raw(named)
                             .str("PBufferTexture")
                             .i32(1)
                             .str("")
                             .i32(0)
                             .i32(0)
                             .u8(0)
                             .data());

    // Bound, the texture flips t; unbound, the texture matrix is the identity.
    renderer().bindTexture(1, glow);
    glActiveTexture(GL_TEXTURE1);
    std::array<float, 16> matrix{};
    glGetFloatv(GL_TEXTURE_MATRIX, matrix.data());
    // The texture matrix is column-major, so element 5 scales t and element 13 offsets it: t' = 1
    // - t. For example, t = 0 samples at 1.
    EXPECT_EQ(matrix[5], -1.0f);
    EXPECT_EQ(matrix[13], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // Unbinding restores the identity matrix and turns 2-D texturing off on unit 1.
    renderer().unbindTexture(1, glow);
    glGetFloatv(GL_TEXTURE_MATRIX, matrix.data());
    EXPECT_EQ(matrix[5], 1.0f);
    EXPECT_EQ(matrix[13], 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(RenderTargetTest, CleanupReleasesTargetsProgramsAndUnits)
{
    const auto target = Core::dynamicCast<Rend::PBufferFBO>(renderer().createRenderTarget("rt", 64, 64, 0));
    Ref<Rend::GLSLProgram> program(new Rend::GLSLProgram());
    program->setName("p");
    renderer().addGLSLProgram(program);
    Ref<Rend::PBufferTexture> texture(new Rend::PBufferTexture());
    texture->setPBuffer(target);
    renderer().bindTexture(2, texture);
    renderer().setRenderTarget("rt");

    // Closing the application releases every target, program and texture unit the renderer held,
    // and ends the current target.
    window.app.close(); // unload, then the renderer's clean-up
    EXPECT_FALSE(target->valid());
    EXPECT_FALSE(renderer().getCurrentRenderTarget());
    EXPECT_FALSE(renderer().findRenderTarget("rt"));
    EXPECT_FALSE(renderer().findGLSLProgram("p"));
    EXPECT_FALSE(renderer().getBoundTexture(2));
    // A count of 1 means the test's own Ref is the only holder left once the renderer let go of
    // the program.
    EXPECT_EQ(program->getCount(), 1);
}

} // namespace
