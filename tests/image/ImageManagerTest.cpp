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
#include "image/ImageResource.h"
#include "support/ByteWriter.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Img;
using TestSupport::ByteWriter;
using TestSupport::TempDir;

namespace {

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
        for (const ImageLoader* loader : all)
            EXPECT_EQ(loader->handles(c.name), loader == c.loader);
    }
}

using Prop = std::pair<std::string, std::string>; // class name, then the name and value bytes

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
        ImageManager::instance();
        source = TestSupport::netpbm("P6", 16, 16, 255, [](int x, int y, int c) { return (x * 16 + y * 3 + c * 80) % 256; });
        tmp.write("src.ppm", source);
        png = TestSupport::make(tmp, "pnmtopng src.ppm", "a.png");
        reference = TestSupport::readNetpbm(TestSupport::make(tmp, "pngtopam -alphapam a.png", "ref.pam"));
    }
    void TearDown() override
    {
        ImageManager::destroy();
        Core::CreatorRegistry::destroy();
    }

    Core::Ref<ImageResource> read(const std::string& record)
    {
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
    EXPECT_EQ(image->getPixel(5, 7), uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | 255);
    EXPECT_FALSE(ImageManager::instance().findByNameOrAlias("Logo"));
}

TEST_F(ImageManagerTest, OneDimensionalImageTakesTheFirstRow)
{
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
        read(imageRecord({stringProp("Type", "CubeMap")}, "a.png", png));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "CubeMap loading is not implemented yet!");
    }
}

TEST_F(ImageManagerTest, MissingOrMistypedPropertiesTakeTheDefaults)
{
    read(imageRecord({}, "plain.png", png));
    read(imageRecord({stringProp("Format", "8"), integerProp("Type", 1), integerProp("Alias", 3)}, "odd.png", png));
    for (const char* name : {"plain.png", "odd.png"}) {
        SCOPED_TRACE(name);
        const auto image = Core::dynamicCast<Image2D>(ImageManager::instance().findByNameOrAlias(name));
        ASSERT_TRUE(image);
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
    EXPECT_FALSE(Core::CreatorRegistry::instance().create("ImageResource"));
    EXPECT_TRUE(ImageManager::instance().getImages().empty());
    EXPECT_TRUE(Core::dynamicCast<ImageResource>(Core::CreatorRegistry::instance().create("ImageResource")));
}

} // namespace
