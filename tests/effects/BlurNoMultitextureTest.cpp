// The box blur on a driver without GL_ARB_multitexture (removing it drops
// Mesa's whole always-on group, combiners included, with a warning on
// stderr): it draws nothing, changes no GL state and leaves no GL error.
#include "BlurHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace BlurTest;

TEST(BoxBlurWithoutMultitexture, DrawsNothing)
{
    BlurHarness h;
    ASSERT_FALSE(Rend::extensions().ARB_multitexture);
    BlurHarness::upload("source", BlurModel::noise(kSize, kSize, 1));
    const BlurModel::Picture before = BlurModel::noise(kSize, kSize, 2);
    BlurHarness::upload("destination", before);
    h.draw(h.effect(Box), false);
    EXPECT_EQ(BlurHarness::read("destination").px, before.px);
    EXPECT_EQ(BlurHarness::readFrame(0, 0, kSize, kSize).px, BlurModel::Picture(kSize, kSize, {0, 0, 0, 255}).px);
}

} // namespace
