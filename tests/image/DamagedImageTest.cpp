// Damaged and unsupported pictures give no image (or, for a JPEG that ends
// early, the part that is there), never a crash, and print nothing.
#include "Pictures.h"

#include "core/CreatorRegistry.h"
#include "image/Image2D.h"
#include "image/ImageManager.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <functional>
#include <vector>

#include <jpeglib.h>

using namespace Img;
using TestSupport::TempDir;

namespace {

// Writes v into the four bytes at `at`, most significant byte first, the way PNG stores lengths,
// sizes and CRCs; the string must already reach at + 4.
void putU32BigEndian(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// Reads the four bytes at `at` back as a big-endian number, the inverse of putU32BigEndian.
uint32_t getU32BigEndian(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
    return v;
}

// Byte offset of a PNG chunk's type field.
size_t chunk(const std::string& png, const char* type)
{
    // The first match anywhere in the file counts; the chunk's length sits in the four bytes
    // before it, and its data starts four bytes after it.
    const size_t at = png.find(type);
    if (at == std::string::npos)
        throw std::runtime_error("no chunk");
    return at;
}

// Gives the chunk at `type` a correct CRC again after its data was changed.
void fixCrc(std::string& png, size_t type)
{
    // The CRC covers the type and the data, which is length + 4 bytes, and is stored right after
    // the data.
    const uint32_t length = getU32BigEndian(png, type - 4);
    const uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(png.data() + type), static_cast<uInt>(length + 4)));
    putU32BigEndian(png, type + 4 + length, crc);
}

// An honest 1-bit palette PNG of 1 000 000 x 400 white pixels with a
// translucent colour: some 50 KB that expand to 1.6 GB of RGBA.
std::string vastOneBitPng()
{
    // Builds one chunk from its length, type and data, then a CRC over type and data that is
    // computed before the CRC slot is appended.
    const auto put = [](std::string& out, const char* type, const std::string& data) {
        std::string chunk(4, '\0');
        putU32BigEndian(chunk, 0, static_cast<uint32_t>(data.size()));
        chunk += type + data;
        const uint32_t crc = static_cast<uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(chunk.data() + 4), static_cast<uInt>(chunk.size() - 4)));
        chunk += std::string(4, '\0');
        putU32BigEndian(chunk, chunk.size() - 4, crc);
        out += chunk;
    };
    constexpr uint32_t kWidth = 1000000, kHeight = 400;
    std::string header(13, '\0');
    putU32BigEndian(header, 0, kWidth);
    putU32BigEndian(header, 4, kHeight);
    // Bit depth 1 and colour type 3 (palette); the remaining header bytes stay zero.
    header[8] = 1;
    header[9] = 3;
    // Each row is one filter byte plus 1 000 000 / 8 = 125 000 packed bytes, so 400 rows give 50
    // 000 400 zero bytes: no filtering, and every pixel is palette index 0.
    const std::string raw(static_cast<size_t>(kHeight) * (kWidth / 8 + 1), '\0');
    std::string packed(compressBound(static_cast<uLong>(raw.size())), '\0');
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);
    std::string png = "\x89PNG\r\n\x1a\n";
    put(png, "IHDR", header);
    // Index 0 is white, and the single tRNS entry gives it alpha 0x80.
    put(png, "PLTE", std::string(3, '\xff'));
    put(png, "tRNS", "\x80");
    put(png, "IDAT", packed);
    put(png, "IEND", "");
    return png;
}

// Byte offset of the first start-of-frame segment's precision byte.
size_t startOfFrame(const std::string& jpeg)
{
    // Scans from just after the start-of-image marker for 0xFF followed by a 0xC? code, skipping
    // 0xC4; i + 4 steps over the marker and the segment's two length bytes, so the height follows
    // at +1..+2 and the width at +3..+4.
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (static_cast<uint8_t>(jpeg[i]) == 0xFF && (static_cast<uint8_t>(jpeg[i + 1]) & 0xF0) == 0xC0 &&
            static_cast<uint8_t>(jpeg[i + 1]) != 0xC4)
            return i + 4;
    throw std::runtime_error("no frame");
}

// A CMYK JPEG made by libjpeg's own compressor.
std::string cmykJpeg()
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // jpeg_set_defaults comes after in_color_space because libjpeg picks its defaults from the
    // input colour space.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(16 * 4, 0x40);
    // All 16 rows are the same flat row of 0x40, with four components per pixel.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the compressor is destroyed and the buffer that libjpeg
    // allocated for jpeg_mem_dest is freed.
    std::string bytes(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

class DamagedImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 64 x 128 colour gradient that the netpbm and libjpeg tools turn into the valid PNG and
        // JPEG each case damages.
        tmp.write("c.ppm", TestSupport::netpbm("P6", 64, 128, 255,
                                               [](int x, int y, int c) { return (x * 5 + y * 3 + c * 70) % 256; }));
        png = TestSupport::make(tmp, "pnmtopng c.ppm", "pic.png");
        jpeg = TestSupport::make(tmp, "cjpeg c.ppm", "pic.jpg");
    }
    void TearDown() override
    {
        // Both singletons are torn down so that the next test starts with no decoded images.
        ImageManager::destroy();
        Core::CreatorRegistry::destroy();
    }

    // Decodes the bytes as the named file, checking that nothing is printed.
    Core::Ref<Image2D> decode(const std::string& name, const std::string& bytes)
    {
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        // Because of the cast, a result that is not a two-dimensional image also counts as no
        // image.
        const auto image =
            Core::dynamicCast<Image2D>(ImageManager::instance().load2D(TestSupport::resourceOf(name, bytes), RGBA));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        return image;
    }

    TempDir tmp;
    std::string png;
    std::string jpeg;
};

TEST_F(DamagedImageTest, BrokenPngGivesNoImage)
{
    // The undamaged file must decode, so each failure below comes from its damage alone.
    ASSERT_TRUE(decode("ok.png", png));
    const size_t idat = chunk(png, "IDAT");
    const uint32_t idatLength = getU32BigEndian(png, idat - 4);
    // IHDR is always the first chunk, with its type at byte 12, so ihdr + 4 and ihdr + 8 are the
    // width and height.
    const size_t ihdr = chunk(png, "IHDR");
    // A 1-D decode reads the first row only and so does not see damage
    // after it.
    struct Case {
        const char* what;
        std::function<std::string(std::string)> damage;
        bool firstRowIntact = false;
    };
    const Case cases[] = {
        {"bad IDAT CRC",
         [&](std::string b) {
             // idat + 4 + idatLength is the first CRC byte, so flipping bits there leaves the
             // pixel data whole.
             b[idat + 4 + idatLength] ^= 0x55;
             return b;
         },
         true},
        {"IDAT cut in half", [&](std::string b) { return b.substr(0, idat + 4 + idatLength / 2); }},
        {"IDAT cut before its CRC", [&](std::string b) { return b.substr(0, idat + 4 + idatLength); }, true},
        {"huge size in a small file",
         [&](std::string b) {
             // Width and height both become 60000, and the CRC is made valid again so that only
             // the size is wrong.
             putU32BigEndian(b, ihdr + 4, 60000);
             putU32BigEndian(b, ihdr + 8, 60000);
             fixCrc(b, ihdr);
             return b;
         }},
        {"more pixels than any texture holds", [&](std::string) { return vastOneBitPng(); }, true},
        {"zero width",
         [&](std::string b) {
             putU32BigEndian(b, ihdr + 4, 0);
             fixCrc(b, ihdr);
             return b;
         }},
        {"bad IHDR CRC",
         [&](std::string b) {
             // ihdr + 17 is the first byte of the header's CRC: 4 type bytes plus 13 data bytes.
             b[ihdr + 17] ^= 1;
             return b;
         }},
        {"signature only", [&](std::string b) { return b.substr(0, 8); }},
        {"not a PNG", [&](std::string) { return std::string("this is not a picture at all"); }},
        {"JPEG bytes", [&](std::string) { return jpeg; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // damage takes its string by value and gets a fresh copy of png each time, so no case sees
        // another's changes.
        EXPECT_FALSE(decode("bad.png", c.damage(png)));
        if (!c.firstRowIntact) {
            // The 1-D load is checked directly, without decode's check of stdout and stderr.
            EXPECT_FALSE(ImageManager::instance().load1D(TestSupport::resourceOf("bad.png", c.damage(png)), RGB));
        }
    }
}

TEST_F(DamagedImageTest, BrokenOrUnsupportedJpegGivesNoImage)
{
    ASSERT_TRUE(decode("ok.jpg", jpeg));
    const size_t frame = startOfFrame(jpeg);
    struct Case {
        const char* what;
        std::function<std::string(std::string)> damage;
        bool firstRowIntact = false;
    };
    const Case cases[] = {
        {"12-bit samples",
         [&](std::string b) {
             // This is the precision byte, so the file now declares 12-bit samples.
             b[frame] = 12;
             return b;
         }},
        {"huge size in a small file",
         [&](std::string b) {
             // Height and width both become 0xFDE8 = 65000.
             b[frame + 1] = b[frame + 3] = static_cast<char>(0xFD);
             b[frame + 2] = b[frame + 4] = static_cast<char>(0xE8);
             return b;
         }},
        {"2000 x 2000 in a small file",
         [&](std::string b) {
             // 0x07D0 = 2000 on each side, with no bytes added, so the file stays far shorter than
             // the size it declares.
             b[frame + 1] = b[frame + 3] = 0x07;
             b[frame + 2] = b[frame + 4] = static_cast<char>(0xD0);
             return b;
         }},
        {"9000 x 9000 with the bytes to match",
         [&](std::string b) {
             // 0x2328 = 9000 on each side, and 200 000 zero bytes are appended after the existing
             // data.
             b[frame + 1] = b[frame + 3] = 0x23;
             b[frame + 2] = b[frame + 4] = 0x28;
             return b + std::string(200000, '\0');
         },
         true},
        {"zero height",
         [&](std::string b) {
             // Only the two height bytes are zeroed; the width is left as it was.
             b[frame + 1] = b[frame + 2] = 0;
             return b;
         }},
        {"CMYK", [&](std::string) { return cmykJpeg(); }},
        {"start of image only", [&](std::string b) { return b.substr(0, 2); }},
        {"not a JPEG", [&](std::string) { return std::string(300, 'x'); }},
        {"PNG bytes", [&](std::string) { return png; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decode("bad.jpg", c.damage(jpeg)));
        if (!c.firstRowIntact) {
            EXPECT_FALSE(ImageManager::instance().load1D(TestSupport::resourceOf("bad.jpg", c.damage(jpeg)), RGB));
        }
    }
}

TEST_F(DamagedImageTest, JpegThatEndsEarlyDecodesWhatIsThere)
{
    const auto whole = decode("whole.jpg", jpeg);
    // Half the file is kept, so the header is whole and the full size is still known.
    const auto cut = decode("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    ASSERT_TRUE(whole && cut);
    EXPECT_EQ(cut->getWidth(), 64);
    EXPECT_EQ(cut->getHeight(), 128);
    // Only row 0 is compared, since rows past the cut need not match the whole picture.
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(cut->getPixel(x, 0), whole->getPixel(x, 0)) << x;
}

TEST_F(DamagedImageTest, EmptyResourceGivesNoImage)
{
    for (const char* name : {"empty.png", "empty.jpg"}) {
        // A Resource that has a name but no data bytes.
        Core::Ref<Core::Resource> resource(new Core::Resource());
        resource->setName(name);
        EXPECT_FALSE(ImageManager::instance().load2D(resource, RGB)) << name;
    }
}

} // namespace
