/*
 * Checks that each loader claims only its own file-name extensions, that ImageResource records
 * read from archive bytes decode, name and alias their images in the ImageManager, and that kept
 * pixels count against a shared PictureBudget. Records are built with ByteWriter in imageRecord
 * and fed through Core::read, which creates an ImageResource by its class name. For that reason
 * the fixture registers the core creators and calls ImageManager::instance, which registers
 * ImageResource, before any read. Every test destroys both singletons at the end, and nextArchive
 * repeats that cycle within a test to stand for unloading one archive before loading the next.
 */
#include "Pictures.h"

#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/ObjectIO.h"
#include "image/Image1D.h"
#include "image/Image2D.h"
#include "image/ImageLoaderJPEG.h"
#include "image/ImageLoaderPNG.h"
#include "image/ImageLoaderTARGA.h"
#include "image/ImageLoaderTIFF.h"
#include "image/ImageManager.h"
#include "image/Image3D.h"
#include "image/ImageResource.h"
#include "image/PictureBudget.h"
#include "support/ByteWriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

using namespace Img;
using TestSupport::ByteWriter;
using TestSupport::TempDir;

namespace {

// Only a name's last extension counts, spelled all lower case or all upper case; mixed case,
// trailing suffixes and bare extensions are handled by no loader.
TEST(ImageLoaderTest, ExtensionChoosesTheLoader)
{
    const ImageLoaderJPEG jpeg;
    const ImageLoaderPNG png;
    const ImageLoaderTARGA tga;
    const ImageLoaderTIFF tiff;
    struct Case {
        const char* name;
        const ImageLoader* loader;
    };
    const Case cases[] = {
        {"a.png", &png},         {"a.PNG", &png},       {"a.jpg", &jpeg},  {"a.JPG", &jpeg},
        {"a.jpeg", &jpeg},       {"a.JPEG", &jpeg},     {"a.tga", &tga},   {"a.TIFF", &tiff},
        {"x.jpg.png", &png},     {"x.png.jpg", &jpeg},  {"a.Png", nullptr}, {"a.png.gz", nullptr},
        {"a.bmp", nullptr},      {"png", nullptr},      {"a.", nullptr},   {"", nullptr},
        {"dir.png/a", nullptr},  {"a.pn", nullptr},     {"a.pngg", nullptr}, {"a.jpg:png", nullptr},
    };
    const ImageLoader* all[] = {&jpeg, &png, &tga, &tiff};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each loader must accept exactly the one name its case expects and refuse every other.
        for (const ImageLoader* loader : all)
            EXPECT_EQ(loader->handles(c.name), loader == c.loader);
    }
}

using Prop = std::pair<std::string, std::string>; // class name, then the name and value bytes

// A property's fields are its name followed by its value, in ByteWriter's encoding.
Prop stringProp(const std::string& name, const std::string& value)
{
    return {"StringProperty", ByteWriter().str(name).str(value).data()};
}
Prop integerProp(const std::string& name, int32_t value)
{
    return {"IntegerProperty", ByteWriter().str(name).i32(value).data()};
}

// An "ImageResource" record as the archive stores it.
std::string imageRecord(const std::vector<Prop>& props, const std::string& name, const std::string& bytes)
{
    // Layout: class name, property count, each property's class name and fields, then the resource
    // name, the data length and the data.
    ByteWriter w;
    w.str("ImageResource").u32(static_cast<uint32_t>(props.size()));
    for (const auto& [cls, fields] : props)
        w.str(cls).raw(fields);
    w.str(name).u32(static_cast<uint32_t>(bytes.size())).raw(bytes);
    return w.data();
}

class ImageManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::registerCoreCreators();
        // ImageManager::instance is called for its registration of ImageResource, without which
        // Core::read cannot create one.
        ImageManager::instance();
        source = TestSupport::netpbm("P6", 16, 16, 255, [](int x, int y, int c) { return (x * 16 + y * 3 + c * 80) % 256; });
        tmp.write("src.ppm", source);
        png = TestSupport::make(tmp, "pnmtopng src.ppm", "a.png");
        // Reference pixels from the netpbm PNG decoder, which the loaded images are compared
        // against.
        reference = TestSupport::readNetpbm(TestSupport::make(tmp, "pngtopam -alphapam a.png", "ref.pam"));
    }
    void TearDown() override
    {
        ImageManager::destroy();
        Core::CreatorRegistry::destroy();
    }

    Core::Ref<ImageResource> read(const std::string& record)
    {
        // Reading an ImageResource also hands its data to the image manager, as the tests below
        // show.
        std::istringstream in(record);
        return Core::read<ImageResource>(in);
    }

    TempDir tmp;
    std::string source;
    std::string png;
    TestSupport::Pixels reference;
};

TEST_F(ImageManagerTest, NewResourceCarriesTheDefaultProperties)
{
    Core::Ref<ImageResource> resource(new ImageResource());
    const auto type = Core::dynamicCast<Core::StringProperty>(resource->find("Type"));
    const auto format = Core::dynamicCast<Core::IntegerProperty>(resource->find("Format"));
    const auto alias = Core::dynamicCast<Core::StringProperty>(resource->find("Alias"));
    ASSERT_TRUE(type && format && alias);
    EXPECT_EQ(type->getValue(), "2D");
    EXPECT_EQ(format->getValue(), 7);
    EXPECT_EQ(alias->getValue(), "alias-name");
}

TEST_F(ImageManagerTest, ReadingDecodesNamesAndAliasesTheImage)
{
    const auto resource = read(imageRecord({stringProp("Type", "2D"), integerProp("Format", RGBA),
                                            stringProp("Alias", "logo")},
                                           "gfx/logo.png", png));
    // The record's name becomes the name of both the resource and the image, and the Alias
    // property adds a second key for lookup.
    EXPECT_EQ(resource->getName(), "gfx/logo.png");
    ASSERT_EQ(ImageManager::instance().getImages().size(), 1u);
    const auto image = Core::dynamicCast<Image2D>(ImageManager::instance().findByNameOrAlias("logo"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image, ImageManager::instance().findByNameOrAlias("gfx/logo.png"));
    EXPECT_EQ(image->getName(), "gfx/logo.png");
    EXPECT_EQ(image->getAlias(), "logo");
    EXPECT_EQ(image->getFormat(), RGBA);
    EXPECT_EQ(image->getWidth(), 16);
    const uint8_t* p = reference.at(5, 7);
    // RGBA packs red in the top byte and an opaque 255 in the bottom byte.
    EXPECT_EQ(image->getPixel(5, 7), uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | 255);
    // Lookup is case-sensitive.
    EXPECT_FALSE(ImageManager::instance().findByNameOrAlias("Logo"));
}

TEST_F(ImageManagerTest, OneDimensionalImageTakesTheFirstRow)
{
    // Type "1D" keeps only row 0, which is checked pixel by pixel against the reference in RGB
    // packing.
    read(imageRecord({stringProp("Type", "1D"), integerProp("Format", RGB), stringProp("Alias", "ramp")}, "r.png",
                     png));
    const auto image = Core::dynamicCast<Image1D>(ImageManager::instance().findByNameOrAlias("ramp"));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->getWidth(), 16);
    for (int x = 0; x < 16; ++x) {
        const uint8_t* p = reference.at(x, 0);
        EXPECT_EQ(image->getPixel(x), uint32_t(p[0]) << 16 | p[1] << 8 | p[2]) << x;
    }
}

TEST_F(ImageManagerTest, TypesThatDecodeNothing)
{
    for (const char* type : {"3D", "2d", "", "Cube"}) {
        SCOPED_TRACE(type);
        const auto resource = read(imageRecord({stringProp("Type", type)}, "a.png", png));
        // The resource keeps all of its data bytes even when its type decodes nothing.
        EXPECT_EQ(resource->getDataSize(), png.size());
    }
    // Recognised names that no loader decodes.
    read(imageRecord({}, "a.tga", png));
    read(imageRecord({}, "a.TIFF", png));
    read(imageRecord({}, "a.bmp", png));
    EXPECT_TRUE(ImageManager::instance().getImages().empty());
}

TEST_F(ImageManagerTest, CubeMapEndsLoading)
{
    try {
        // CubeMap throws instead of quietly decoding nothing, which ends the read.
        read(imageRecord({stringProp("Type", "CubeMap")}, "a.png", png));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "CubeMap loading is not implemented yet!");
    }
}

TEST_F(ImageManagerTest, MissingOrMistypedPropertiesTakeTheDefaults)
{
    read(imageRecord({}, "plain.png", png));
    // Each property has the right name but the wrong class, so all three are ignored.
    read(imageRecord({stringProp("Format", "8"), integerProp("Type", 1), integerProp("Alias", 3)}, "odd.png", png));
    for (const char* name : {"plain.png", "odd.png"}) {
        SCOPED_TRACE(name);
        const auto image = Core::dynamicCast<Image2D>(ImageManager::instance().findByNameOrAlias(name));
        ASSERT_TRUE(image);
        // Both records end up the same, with format RGB and alias "alias-name".
        EXPECT_EQ(image->getFormat(), RGB);
        EXPECT_EQ(image->getAlias(), "alias-name");
    }
}

TEST_F(ImageManagerTest, LookupWalksImagesInDecodingOrder)
{
    ImageManager& manager = ImageManager::instance();
    const auto first = manager.load2D(TestSupport::resourceOf("first.png", png), RGB);
    const auto second = manager.load2D(TestSupport::resourceOf("second.png", png), RGB);
    ASSERT_TRUE(first && second);
    first->setAlias("shared");
    second->setAlias("shared");
    // Both images share an alias, and the one decoded earlier is found.
    EXPECT_EQ(manager.findByNameOrAlias("shared"), first);
    // An earlier image's alias is found before a later image's name.
    first->setAlias("second.png");
    EXPECT_EQ(manager.findByNameOrAlias("second.png"), first);
    EXPECT_FALSE(manager.findByNameOrAlias("third.png"));
}

TEST_F(ImageManagerTest, DestroyForgetsImagesAndRegistersAgainOnNextUse)
{
    ImageManager::instance().load2D(TestSupport::resourceOf("a.png", png), RGB);
    ImageManager::destroy();
    Core::CreatorRegistry::destroy();
    // With the registry destroyed and no ImageManager created since, ImageResource is unknown.
    EXPECT_FALSE(Core::CreatorRegistry::instance().create("ImageResource"));
    EXPECT_TRUE(ImageManager::instance().getImages().empty());
    // The ImageManager::instance call on the line before has registered ImageResource again.
    EXPECT_TRUE(Core::dynamicCast<ImageResource>(Core::CreatorRegistry::instance().create("ImageResource")));
}

TEST(PictureClaimTest, BudgetHoldsExactlyItsLimit)
{
    constexpr uint64_t kLimit = PictureBudget::kLimit;
    PictureClaim earlier;
    // claim's four numbers multiply to the bytes claimed: kLimit - 100 here, and 10 * 10 * 1 * 1 =
    // 100 next, which fills the budget exactly.
    earlier.claim("earlier.png", kLimit - 100, 1, 1, 1);
    PictureClaim claim;
    claim.claim("a.png", 10, 10, 1, 1);
    EXPECT_EQ(PictureBudget::used(), kLimit);
    // A claim that is replaced counts only its new bytes.
    claim.claim("a.png", 5, 5, 1, 4);
    EXPECT_EQ(PictureBudget::used(), kLimit);
    try {
        // 101 bytes would need kLimit - 100 + 101, one byte too many; the message counts
        // 1073741724 bytes as kept, which is the earlier claim without this claim's own 100.
        claim.claim("a.png", 101, 1, 1, 1);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "image resource \"a.png\": its 101 bytes of pixels would take the archive's "
                                         "decoded pictures past 1073741824 bytes (1073741724 kept already)");
    }
    // A refused claim keeps the bytes it held before.
    EXPECT_EQ(claim.getBytes(), 100u);
    EXPECT_EQ(PictureBudget::used(), kLimit);
    earlier.release();
    claim.release();
    // Releasing both claims brings the budget back to zero.
    EXPECT_EQ(PictureBudget::used(), 0u);
}

TEST(PictureClaimTest, BlockTooLargeForItsSizeTypeIsRefusedUnchanged)
{
    // 2^21 on each side of 4-byte pixels is 2^65 bytes: a 64-bit size wraps to 0.
    Core::Ref<Image3D> volume(new Image3D());
    // 2 x 2 x 2 Luminance pixels are the 8 bytes the budget shows below.
    volume->allocate(2, 2, 2, Luminance);
    EXPECT_THROW(volume->allocate(1 << 21, 1 << 21, 1 << 21, RGBA), std::runtime_error);
    // A refused allocate leaves the size, the format and the claim as they were.
    EXPECT_EQ(volume->getWidth(), 2);
    EXPECT_EQ(volume->getFormat(), Luminance);
    EXPECT_EQ(PictureBudget::used(), 8u);
    // INT_MAX on every side is refused as well.
    EXPECT_THROW(volume->allocate(INT_MAX, INT_MAX, INT_MAX, RGBA), std::runtime_error);
    // Dropping the only reference to the volume releases its 8 bytes.
    volume = nullptr;
    EXPECT_EQ(PictureBudget::used(), 0u);
}

// Pictures read from archive records count the bytes the manager keeps.
class PictureBudgetTest : public ImageManagerTest {
protected:
    void SetUp() override
    {
        ImageManagerTest::SetUp();
        // A JPEG of the same 16 x 16 source, so that records can carry either format.
        jpeg = TestSupport::make(tmp, "cjpeg src.ppm", "a.jpg");
        // The header and the first four bytes of pixel data.
        cutPng = png.substr(0, png.find("IDAT") + 8);
    }

    // Unloads the archive as the application does, and makes ready for the
    // next one as loading does.
    static void nextArchive()
    {
        // The ImageManager and the registry are destroyed, then set up again in the same order
        // SetUp uses.
        ImageManager::destroy();
        Core::CreatorRegistry::destroy();
        Core::registerCoreCreators();
        ImageManager::instance();
    }

    std::string jpeg;
    std::string cutPng;
};

TEST_F(PictureBudgetTest, KeptPicturesCountTheirPixelsUntilUnloading)
{
    struct Case {
        const char* type;
        int32_t format;
        const char* name;
        const std::string* bytes;
        uint64_t kept;
    };
    // Kept bytes are pixels times bytes per pixel: 16 x 16 x 4 = 1024 for RGBA, 3 per pixel for
    // RGB, 2 for LuminanceAlpha and 1 for Intensity; a 1-D image keeps only its 16-pixel first
    // row, and the unknown format 42 keeps nothing.
    const Case cases[] = {
        {"2D", RGBA, "a.png", &png, 16 * 16 * 4},
        {"2D", RGB, "a.png", &png, 16 * 16 * 3},
        {"2D", LuminanceAlpha, "a.png", &png, 16 * 16 * 2},
        {"2D", Intensity, "a.jpg", &jpeg, 16 * 16},
        {"1D", RGBA, "a.png", &png, 16 * 4},
        {"1D", BGR, "a.jpg", &jpeg, 16 * 3},
        {"2D", 42, "a.png", &png, 0},
        // A decode that fails returns what its header had claimed.
        {"2D", RGBA, "cut.png", &cutPng, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.format) + " " + c.name);
        read(imageRecord({stringProp("Type", c.type), integerProp("Format", c.format)}, c.name, *c.bytes));
        EXPECT_EQ(PictureBudget::used(), c.kept);
        nextArchive();
        // Unloading gives back every byte the record claimed.
        EXPECT_EQ(PictureBudget::used(), 0u);
    }
}

TEST_F(PictureBudgetTest, PictureThatCrossesTheBudgetEndsLoadingNamingIt)
{
    struct Case {
        const char* name;
        const std::string* bytes;
    };
    // A picture whose data is cut is refused all the same: its header is
    // checked before any pixel is decoded.
    const Case crossing[] = {{"gfx/c.png", &png}, {"gfx/c.jpg", &jpeg}, {"gfx/cut.png", &cutPng}};
    for (const Case& c : crossing) {
        SCOPED_TRACE(c.name);
        // The rest of the archive's pictures leave room for exactly two of 16 x 16 RGBA.
        PictureClaim others;
        // kLimit - 2 * 1024 leaves room for a.png and b.jpg at 1024 bytes each.
        others.claim("others", PictureBudget::kLimit - 2 * 1024, 1, 1, 1);
        const auto record = [](const std::string& name, const std::string& bytes) {
            return imageRecord({stringProp("Type", "2D"), integerProp("Format", RGBA)}, name, bytes);
        };
        read(record("gfx/a.png", png));
        read(record("gfx/b.jpg", jpeg));
        EXPECT_EQ(PictureBudget::used(), PictureBudget::kLimit);
        try {
            // The third picture's 1024 bytes would cross the full budget, so read throws and the
            // message names its resource.
            read(record(c.name, *c.bytes));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "image resource \"" + std::string(c.name) +
                                                 "\": its 1024 bytes of pixels would take the archive's decoded "
                                                 "pictures past 1073741824 bytes (1073741824 kept already)");
        }
        // The refused picture is not registered, while the two earlier ones remain and the budget
        // is unchanged.
        ASSERT_EQ(ImageManager::instance().getImages().size(), 2u);
        EXPECT_TRUE(ImageManager::instance().findByNameOrAlias("gfx/b.jpg"));
        EXPECT_FALSE(ImageManager::instance().findByNameOrAlias(c.name));
        EXPECT_EQ(PictureBudget::used(), PictureBudget::kLimit);
        // Unloading frees the two pictures before the next case claims again.
        nextArchive();
    }
}

TEST_F(PictureBudgetTest, SecondArchiveAfterUnloadingHasTheWholeBudget)
{
    // Each archive's other pictures leave room for exactly one of 16 x 16 RGBA.
    PictureClaim others;
    // One 16 x 16 RGBA picture of 1024 bytes fills what is left.
    others.claim("others", PictureBudget::kLimit - 1024, 1, 1, 1);
    const std::string record = imageRecord({stringProp("Type", "2D"), integerProp("Format", RGBA)}, "a.png", png);
    read(record);
    // Reading the same record a second time within one archive crosses the budget.
    EXPECT_THROW(read(record), std::runtime_error);
    nextArchive();
    // Only the others' claim remains after unloading, so the record fits again.
    EXPECT_EQ(PictureBudget::used(), PictureBudget::kLimit - 1024);
    read(record);
    EXPECT_TRUE(ImageManager::instance().findByNameOrAlias("a.png"));
    EXPECT_EQ(PictureBudget::used(), PictureBudget::kLimit);
}

} // namespace
