/*
 * Checks that pixel format codes map to byte sizes and GL format values, and that 1D, 2D and 3D
 * images allocate zero-filled blocks. Each image stores a packed pixel value as bytes with its
 * most significant byte first, up to the format's size. Writes outside the image are dropped and
 * reads outside it give 0. Calling allocate again replaces the block and the dimensions.
 */
#include "core/Ref.h"
#include "image/Image1D.h"
#include "image/Image2D.h"
#include "image/Image3D.h"
#include "image/PixelFormat.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Img;

TEST(PixelFormatTest, SizesAndGLFormatsPerCode)
{
    struct Case {
        int32_t code;
        int32_t bytes;
        uint32_t gl;
    };
    // Codes 11, -1 and 1 << 30 are outside the known range, so both lookups are expected to give 0
    // for them.
    const Case cases[] = {{0, 1, 0x1903}, {1, 1, 0x1904}, {2, 1, 0x1905}, {3, 1, 0x1906}, {4, 1, 0x1909},
                          {5, 1, 0x8049}, {6, 2, 0x190A}, {7, 3, 0x1907}, {8, 4, 0x1908}, {9, 3, 0x80E0},
                          {10, 4, 0x80E1}, {11, 0, 0},    {-1, 0, 0},     {1 << 30, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Image::bytesPerPixel(c.code), c.bytes);
        EXPECT_EQ(glPixelFormat(c.code), c.gl);
    }
}

TEST(Image2DTest, PackedValuesLandInMemoryOrder)
{
    struct Case {
        int32_t format;
        uint32_t value;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {RGBA, 0x11223344, {17, 34, 51, 68}},
        {BGR, 0x010203, {1, 2, 3}},
        {LuminanceAlpha, 0x80FF, {0x80, 0xFF}},
        {Alpha, 0x7F, {0x7F}},
        {BGRA, 0xA1B2C3D4, {0xA1, 0xB2, 0xC3, 0xD4}},
        // Bits above the pixel's size are dropped.
        {RGB, 0xFF010203, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Core::Ref<Image2D> image(new Image2D());
        image->allocate(2, 2, c.format);
        image->setPixel(1, 0, c.value);
        const size_t bpp = c.bytes.size();
        ASSERT_EQ(image->getBytesPerPixel(), static_cast<int32_t>(bpp));
        // Pixel (1, 0) is the second pixel of row 0, so its bytes run from offset bpp up to 2 *
        // bpp.
        const std::vector<uint8_t> stored(image->getData() + bpp, image->getData() + 2 * bpp);
        EXPECT_EQ(stored, c.bytes);
        // The read-back value keeps only the pixel's low 8 * bpp bits; for example, RGB 0xFF010203
        // reads back as 0x010203. The 4-byte case uses the full mask because shifting 1u by 32 is
        // undefined.
        EXPECT_EQ(image->getPixel(1, 0), c.value & (bpp == 4 ? 0xFFFFFFFF : (1u << (8 * bpp)) - 1));
        // The neighbouring pixel stays zero, so the write touched only its own bytes.
        EXPECT_EQ(image->getPixel(0, 0), 0u);
    }
}

TEST(Image2DTest, FreshImageIsZeroAndOutsideReadsZero)
{
    Core::Ref<Image2D> image(new Image2D());
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_EQ(image->getPixel(0, 0), 0u);
    // No block exists yet, so this write has to be ignored without faulting.
    image->setPixel(0, 0, 1);

    image->allocate(3, 2, RGB);
    EXPECT_EQ(image->getFormat(), RGB);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image->getPixel(x, y), 0u);

    // Each coordinate lies one step past an edge of the 3 x 2 image.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}}) {
        image->setPixel(x, y, 0xFFFFFF);
        EXPECT_EQ(image->getPixel(x, y), 0u);
    }
    // 3 x 2 pixels at 3 bytes each is 18 bytes, and all of them must still be zero after the
    // rejected writes.
    const std::vector<uint8_t> all(image->getData(), image->getData() + 18);
    EXPECT_EQ(all, std::vector<uint8_t>(18, 0));
}

TEST(Image2DTest, FormatWithoutSizeHasNoBlock)
{
    Core::Ref<Image2D> image(new Image2D());
    // Code 11 has zero bytes per pixel, so allocate leaves no block and pixel access does nothing.
    image->allocate(4, 4, 11);
    image->setPixel(0, 0, 5);
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_EQ(image->getPixel(0, 0), 0u);
}

TEST(Image2DTest, AllocateAgainReplacesTheBlock)
{
    Core::Ref<Image2D> image(new Image2D());
    image->allocate(2, 2, RGBA);
    image->setPixel(1, 1, 0x01020304);
    // The new block is 3 bytes, and the value written at (1, 1) must not carry over into it.
    image->allocate(3, 1, Luminance);
    EXPECT_EQ(image->getWidth(), 3);
    EXPECT_EQ(image->getHeight(), 1);
    EXPECT_EQ(image->getBytesPerPixel(), 1);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(image->getPixel(x, 0), 0u);
}

TEST(Image1DTest, RowFollowsTheSameRules)
{
    Core::Ref<Image1D> image(new Image1D());
    EXPECT_EQ(image->getPixel(0), 0u);
    image->allocate(4, BGRA);
    EXPECT_EQ(image->getBytesPerPixel(), 4);
    image->setPixel(3, 0x0A0B0C0D);
    // Index 4 is one past the last of 4 pixels and -1 is before the first, so both writes are
    // dropped.
    image->setPixel(4, 0xFFFFFFFF);
    image->setPixel(-1, 0xFFFFFFFF);
    EXPECT_EQ(image->getPixel(3), 0x0A0B0C0Du);
    EXPECT_EQ(image->getPixel(4), 0u);
    const std::vector<uint8_t> all(image->getData(), image->getData() + 16);
    std::vector<uint8_t> expected(16, 0);
    // Pixel 3 starts at byte 3 * 4 = 12 and stores 0x0A0B0C0D high byte first.
    expected[12] = 0x0A, expected[13] = 0x0B, expected[14] = 0x0C, expected[15] = 0x0D;
    EXPECT_EQ(all, expected);
}

TEST(Image3DTest, AllocatesAZeroedVolume)
{
    Core::Ref<Image3D> image(new Image3D());
    image->allocate(2, 3, 4, LuminanceAlpha);
    EXPECT_EQ(image->getDepth(), 4);
    EXPECT_EQ(image->getBytesPerPixel(), 2);
    // 2 * 3 * 4 pixels at 2 bytes each gives 48 bytes.
    const std::vector<uint8_t> all(image->getData(), image->getData() + 48);
    EXPECT_EQ(all, std::vector<uint8_t>(48, 0));
}
