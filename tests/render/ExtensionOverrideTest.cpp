// Runs with MESA_EXTENSION_OVERRIDE switching extensions off in the driver
// (set by the build for this program).
#include "render/Extensions.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

namespace {

using TestSupport::advertised;

TEST(ExtensionOverride, FlagsFollowTheDriverNameByName)
{
    TestSupport::GLWindow window;
    const Rend::Extensions& e = Rend::extensions();
    EXPECT_FALSE(e.ARB_multitexture);
    EXPECT_EQ(window.app.getTextureUnitCount(), 1);
    // A name that another one starts with does not count as present.
    EXPECT_FALSE(e.ARB_fragment_program);
    EXPECT_TRUE(advertised("GL_ARB_fragment_program_shadow"));
    EXPECT_FALSE(advertised("GL_ARB_fragment_program"));
    EXPECT_TRUE(e.ARB_vertex_program);
}

} // namespace
