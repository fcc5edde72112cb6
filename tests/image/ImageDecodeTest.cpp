// Pictures of many kinds, made by the netpbm and libjpeg tools, decode to
// the pixels the tools' own decoders give, in every pixel format.
#include "Pictures.h"

#include "core/CreatorRegistry.h"
#include "image/Image1D.h"
#include "image/Image2D.h"
#include "image/ImageManager.h"

#include <gtest/gtest.h>

using namespace Img;
using TestSupport::Pixels;
using TestSupport::TempDir;

namespace {

constexpr int kWidth = 37;
constexpr int kHeight = 23;

// One way of making a picture, checked against a reference decode of the same file.
struct Kind {
    const char* name;
    const char* file;
    const char* command;   // makes the picture from the sources of writeSources
    const char* reference; // decodes it to a netpbm file
    int colourType;        // PNG IHDR colour type and bit depth the command must give; -1 for JPEG
    int bitDepth;
    bool transparency; // a tRNS chunk
    bool interlaced;
};

// Lets googletest print a parameter by its name rather than by its raw bytes.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

constexpr const char* kPngReference = "pngtopam -alphapam pic.png";
constexpr const char* kJpegReference = "djpeg -pnm pic.jpg";

// Every command runs in the temporary directory on the sources SetUp writes; the palette kinds are
// asserted to come out at 4 bits, which p.ppm's six colours allow.
const Kind kKinds[] = {
    {"Rgb", "pic.png", "pnmtopng c.ppm", kPngReference, 2, 8, false, false},
    {"Palette", "pic.png", "pnmtopng p.ppm", kPngReference, 3, 4, false, false},
    {"Grey", "pic.png", "ppmtopgm c.ppm | pnmtopng", kPngReference, 0, 8, false, false},
    {"Grey4Bit", "pic.png", "ppmtopgm c.ppm | pnmdepth 15 | pnmtopng", kPngReference, 0, 4, false, false},
    {"Grey16Bit", "pic.png", "ppmtopgm c16.ppm | pnmtopng", kPngReference, 0, 16, false, false},
    {"GreyTrns", "pic.png", "ppmtopgm c.ppm | pnmtopng -transparent=rgb:80/80/80", kPngReference, 0, 8, true, false},
    {"GreyAlpha", "pic.png", "ppmtopgm c.ppm | pnmtopng -alpha=a.pgm", kPngReference, 4, 8, false, false},
    {"RgbAlpha", "pic.png", "pnmtopng -alpha=a.pgm c.ppm", kPngReference, 6, 8, false, false},
    {"Rgb16Bit", "pic.png", "pnmtopng c16.ppm", kPngReference, 2, 16, false, false},
    {"RgbAlpha16Bit", "pic.png", "pnmtopng -alpha=a16.pgm c16.ppm", kPngReference, 6, 16, false, false},
    {"PaletteTrns", "pic.png", "pnmtopng -transparent=rgb:50/e1/61 p.ppm", kPngReference, 3, 4, true, false},
    {"RgbTrns", "pic.png", "pnmtopng -transparent=rgb:00/00/00 c.ppm", kPngReference, 2, 8, true, false},
    {"Interlaced", "pic.png", "pnmtopng -interlace c.ppm", kPngReference, 2, 8, false, true},
    {"InterlacedAlpha", "pic.png", "pnmtopng -interlace -alpha=a.pgm c.ppm", kPngReference, 6, 8, false, true},
    {"InterlacedPalette", "pic.png", "pnmtopng -interlace p.ppm", kPngReference, 3, 4, false, true},
    {"JpegBaseline", "pic.jpg", "cjpeg c.ppm", kJpegReference, -1, 8, false, false},
    {"JpegProgressive", "pic.jpg", "cjpeg -progressive c.ppm", kJpegReference, -1, 8, false, false},
    {"JpegGrey", "pic.jpg", "cjpeg -grayscale c.ppm", kJpegReference, -1, 8, false, false},
    {"JpegRestartMarkers", "pic.JPEG", "cjpeg -restart 1 -sample 1x1 c.ppm", "djpeg -pnm pic.JPEG", -1, 8, false,
     false},
};

// The packed value the decoders must give for one reference pixel, from the
// conversion table (colour with alpha premultiplied).
uint32_t expectedValue(int32_t format, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool hasAlpha)
{
    // The weights sum to 255, so white gives l = 255 and black gives 0; for r = 200, g = 100, b =
    // 50 it is (10800 + 18200 + 950) / 255 = 117.
    const uint32_t l = (54 * r + 182 * g + 19 * b) / 255;
    // Without alpha only these three formats differ from the general case; every other format
    // falls through to the second switch.
    if (!hasAlpha) {
        switch (format) {
        // For an opaque picture, the Alpha format carries luminance rather than a constant opaque
        // value.
        case Alpha:
            return l;
        case LuminanceAlpha:
            return l << 8 | l;
        case RGBA:
        case BGRA:
            return r << 24 | g << 16 | b << 8 | 255;
        }
    }
    switch (format) {
    case Red:
        return r;
    case Green:
        return g;
    case Blue:
        return b;
    case Alpha:
        return a;
    case Luminance:
    case Intensity:
        return l;
    case LuminanceAlpha:
        // Luminance is premultiplied: l = 200 with a = 128 gives 200 * 128 / 255 = 100 in the high
        // byte and 128 in the low byte.
        return (l * a / 255) << 8 | a;
    case RGB:
    case BGR:
        return r << 16 | g << 8 | b;
    case RGBA:
    case BGRA:
        // Red is packed highest and alpha lowest; each colour is premultiplied and rounded down.
        return (r * a / 255) << 24 | (g * a / 255) << 16 | (b * a / 255) << 8 | a;
    default:
        return 0;
    }
}

class ImageDecodeTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        using TestSupport::netpbm;
        // Red ramps along x, green along y and blue by x * y, all wrapping at 256.
        tmp.write("c.ppm", netpbm("P6", kWidth, kHeight, 255, [](int x, int y, int c) {
                      return c == 0 ? x * 7 % 256 : c == 1 ? y * 11 % 256 : x * y % 256;
                  }));
        tmp.write("p.ppm", netpbm("P6", kWidth, kHeight, 255, [](int x, int y, int c) {
                      // k runs from 0 to 5 in blocks of 5 x 4 pixels, so the picture has at most
                      // six colours.
                      const int k = (x / 5 + y / 4) % 6;
                      return c == 0 ? k * 40 : c == 1 ? 255 - k * 30 : k * 97 % 256;
                  }));
        tmp.write("a.pgm", netpbm("P5", kWidth, kHeight, 255, [](int x, int y, int) { return (x * 13 + y * 7) % 256; }));
        // 16-bit sources for the 16-bit kinds, whose expected 8-bit values come from the reference
        // decoder's output.
        tmp.write("c16.ppm", netpbm("P6", kWidth, kHeight, 65535,
                                    [](int x, int y, int c) { return (x * 1777 + y * 31 + c * 9000) % 65536; }));
        tmp.write("a16.pgm", netpbm("P5", kWidth, kHeight, 65535,
                                    [](int x, int y, int) { return (x * 2999 + y * 1001) % 65536; }));
    }
    void TearDown() override
    {
        ImageManager::destroy();
        Core::CreatorRegistry::destroy();
    }

    TempDir tmp;
};

TEST_P(ImageDecodeTest, MatchesTheReferenceDecoderInEveryFormat)
{
    const Kind& kind = GetParam();
    const std::string bytes = TestSupport::make(tmp, kind.command, kind.file);
    bool hasAlpha = false;
    if (kind.colourType >= 0) {
        // The tool made the kind of file this case is about.
        ASSERT_GT(bytes.size(), 29u);
        ASSERT_EQ(bytes[24], kind.bitDepth);
        ASSERT_EQ(bytes[25], kind.colourType);
        ASSERT_EQ(bytes[28] == 1, kind.interlaced);
        ASSERT_EQ(bytes.find("tRNS") != std::string::npos, kind.transparency);
        // Colour types 4 and 6 carry an alpha channel, and a tRNS chunk also counts as alpha.
        hasAlpha = (kind.colourType & 4) || kind.transparency;
    }
    const Pixels ref = TestSupport::readNetpbm(TestSupport::make(tmp, kind.reference, "ref.pnm"));
    ASSERT_EQ(ref.width, kWidth);
    ASSERT_EQ(ref.height, kHeight);
    // One or two channels means grey, with alpha in the second; a grey sample stands for red,
    // green and blue alike.
    const bool grey = ref.channels <= 2;
    const auto sample = [&](int x, int y, int c) {
        const uint8_t* p = ref.at(x, y);
        // Channel 3 is alpha: the last channel of a grey-alpha or RGBA reference, otherwise an
        // opaque 255.
        if (c == 3)
            return ref.channels == 2 || ref.channels == 4 ? uint32_t{p[ref.channels - 1]} : 255u;
        return uint32_t{p[grey ? 0 : c]};
    };
    const auto expected = [&](int32_t format, int x, int y) {
        return expectedValue(format, sample(x, y, 0), sample(x, y, 1), sample(x, y, 2), sample(x, y, 3), hasAlpha);
    };

    ImageManager& manager = ImageManager::instance();
    const auto resource = TestSupport::resourceOf(kind.file, bytes);
    // Every format code from 0 to 11 is decoded from the same resource.
    for (int32_t format = 0; format <= 11; ++format) {
        SCOPED_TRACE(format);
        const auto image = Core::dynamicCast<Image2D>(manager.load2D(resource, format));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->getFormat(), format);
        ASSERT_EQ(image->getWidth(), kWidth);
        ASSERT_EQ(image->getHeight(), kHeight);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (image->getPixel(x, y) != expected(format, x, y) && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << image->getPixel(x, y)
                                  << " instead of " << expected(format, x, y);
        EXPECT_EQ(wrong, 0);
    }

    // A 1-D load must equal the first row of the expected RGBA values.
    const auto row = Core::dynamicCast<Image1D>(manager.load1D(resource, RGBA));
    ASSERT_TRUE(row);
    ASSERT_EQ(row->getWidth(), kWidth);
    for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(row->getPixel(x), expected(RGBA, x, 0)) << x;
}

// Test names come from Kind::name, so those names must be unique.
INSTANTIATE_TEST_SUITE_P(Kinds, ImageDecodeTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
