// The texture library and the texture records, read from bytes written from
// the record tables here and written back.
#include "core/CreatorRegistry.h"
#include "image/Image2D.h"
#include "image/ImageManager.h"
#include "render/DepthTexture.h"
#include "render/InternalTexture.h"
#include "render/TextureImage.h"
#include "render/TextureLibrary.h"
#include "support/ByteWriter.h"
#include "support/RendererHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Core::Ref;
using Rend::TextureLibrary;
using TestSupport::ByteWriter;

// Builds one InternalTexture record as the library reads it: the class name as a ByteWriter
// string, then filter, name, width, height and format, each number as a 32-bit int. The bytes must
// match what write emits exactly, because the first test compares them byte for byte.
std::string internalRecord(int32_t filter, const std::string& name, int32_t w, int32_t h, int32_t format)
{
    return ByteWriter().str("InternalTexture").i32(filter).str(name).i32(w).i32(h).i32(format).data();
}

// A TextureImage record holds only its filter and the name of the image it shows. The image is
// looked up among loaded images when the record is read, so a name that was never loaded gives a
// record that is dropped.
std::string imageRecord(int32_t filter, const std::string& image)
{
    return ByteWriter().str("TextureImage").i32(filter).str(image).data();
}

// Same layout as an InternalTexture record, except that no format field follows the height.
std::string depthRecord(int32_t filter, const std::string& name, int32_t w, int32_t h)
{
    return ByteWriter().str("DepthTexture").i32(filter).str(name).i32(w).i32(h).data();
}

// Lays out a whole library as a u32 record count followed by the records back to back, with no
// lengths between them. The reader therefore has to consume each record exactly; a short or long
// read shifts every record after it.
std::string library(const std::vector<std::string>& records)
{
    ByteWriter w;
    w.u32(static_cast<uint32_t>(records.size()));
    for (const auto& r : records)
        w.raw(r);
    return w.data();
}

class TextureLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only these three class names can open a record. A record that opens with any other name,
        // such as "Resource" in the malformed lists, cannot be built as a texture.
        auto& registry = Core::CreatorRegistry::instance();
        registry.registerClass<Rend::InternalTexture>("InternalTexture");
        registry.registerClass<Rend::TextureImage>("TextureImage");
        registry.registerClass<Rend::DepthTexture>("DepthTexture");
        // One loaded picture, "gfx/logo.png" alias "logo".
        TestSupport::TempDir dir;
        // A 2x2 PPM has 2*2*3 = 12 bytes of pixel data. The external pnmtopng tool turns it into a
        // PNG, so the test needs netpbm installed.
        dir.write("a.ppm", "P6\n2 2\n255\n" + std::string(12, '\x40'));
        ASSERT_EQ(TestSupport::run("cd '" + dir.dir().string() + "' && pnmtopng a.ppm > a.png"), 0);
        const std::string png = TestSupport::TempDir::readFile(dir.file("a.png"));
        Ref<Core::Resource> resource(new Core::Resource());
        resource->setName("gfx/logo.png");
        resource->setData(png.data(), static_cast<uint32_t>(png.size()));
        // The image is registered under its resource name, and the alias set next gives it a
        // second key. The image record in the second test finds it by that alias.
        logo = Img::ImageManager::instance().load2D(resource, Img::RGB);
        ASSERT_TRUE(logo);
        logo->setAlias("logo");
    }
    void TearDown() override
    {
        // Each singleton is destroyed so that the next test starts with an empty library, no
        // loaded images and no registered classes.
        TextureLibrary::destroy();
        Img::ImageManager::destroy();
        Core::CreatorRegistry::destroy();
    }

    static void readLibrary(const std::string& bytes)
    {
        std::istringstream in(bytes);
        // read replaces the library's list with the stream's contents. It throws
        // std::runtime_error on malformed bytes, as the third test requires.
        TextureLibrary::instance().read(in);
    }
    static std::string writeLibrary()
    {
        std::ostringstream out;
        TextureLibrary::instance().write(out);
        return out.str();
    }

    Ref<Img::Image> logo;
};

TEST_F(TextureLibraryTest, ReadsRecordsDropsImagesNeverLoadedAndWritesBack)
{
    const std::string first = internalRecord(5, "rt", 256, 128, Img::RGB);
    const std::string third = depthRecord(0, "shadow", 512, 256);
    // The middle record names an image that was never loaded, so only the first and third records
    // survive, in their original order.
    readLibrary(library({first, imageRecord(1, "missing.png"), third}));

    const auto& textures = TextureLibrary::instance().getTextures();
    ASSERT_EQ(textures.size(), 2u);
    const auto internal = Core::dynamicCast<Rend::InternalTexture>(textures[0]);
    const auto depth = Core::dynamicCast<Rend::DepthTexture>(textures[1]);
    ASSERT_TRUE(internal && depth);
    EXPECT_EQ(internal->getName(), "rt");
    EXPECT_EQ(internal->getFilter(), 5);
    EXPECT_EQ(internal->getWidth(), 256);
    EXPECT_EQ(internal->getHeight(), 128);
    EXPECT_EQ(internal->getFormat(), Img::RGB);
    EXPECT_EQ(internal->getTarget(), 0x0DE1u); // GL_TEXTURE_2D from construction
    EXPECT_EQ(depth->getName(), "shadow");
    EXPECT_EQ(depth->getWidth(), 512);
    EXPECT_EQ(depth->getTarget(), 0x0DE1u); // the target it binds
    EXPECT_EQ(internal->getId(), 0u); // no GL work while reading

    // Writing produces the count and each kept record in the same layout that read consumed, so
    // the output equals a library built from just the two kept records.
    EXPECT_EQ(writeLibrary(), library({first, third}));

    // Reading again replaces the list.
    readLibrary(library({third}));
    EXPECT_EQ(TextureLibrary::instance().getTextures().size(), 1u);
}

TEST_F(TextureLibraryTest, FindsTheFirstMatchByNameOrImageAlias)
{
    // The image record reaches the logo by its alias. The next record is an internal texture whose
    // name equals the logo's resource name, and the last two records share the name "rt".
    readLibrary(library({imageRecord(2, "logo"), internalRecord(1, "gfx/logo.png", 4, 4, 8),
                         internalRecord(1, "rt", 4, 4, 8), internalRecord(0, "rt", 8, 8, 8)}));
    const auto& textures = TextureLibrary::instance().getTextures();
    ASSERT_EQ(textures.size(), 4u);
    auto& lib = TextureLibrary::instance();
    // find walks the list in order and returns the first texture that matches. The image texture
    // matches both its image's alias and its name, so it is found before the internal texture
    // named "gfx/logo.png". "rt" finds the 4x4 texture at index 2, not the 8x8 one.
    EXPECT_EQ(lib.find("logo"), textures[0]);
    EXPECT_EQ(lib.find("gfx/logo.png"), textures[0]);
    EXPECT_EQ(lib.find("rt"), textures[2]);
    // Names are compared case-sensitively, and the empty name matches none of the four textures.
    EXPECT_FALSE(lib.find("RT"));
    EXPECT_FALSE(lib.find(""));
    EXPECT_EQ(textures[0]->getName(), "gfx/logo.png");

    // An image texture writes its image's own name, found by alias or not.
    std::ostringstream out;
    textures[0]->write(out);
    // The texture writes its filter and then its image's own name, "gfx/logo.png", even though it
    // was read through the alias. No class name is written here; the library adds it in front of
    // each record, as the first test shows.
    EXPECT_EQ(out.str(), ByteWriter().i32(2).str("gfx/logo.png").data());

    // Without an image: no match, no name, an empty image name written.
    Ref<Rend::TextureImage> bare(new Rend::TextureImage());
    EXPECT_FALSE(bare->matches(""));
    EXPECT_EQ(bare->getName(), "");
    std::ostringstream bareOut;
    bare->write(bareOut);
    EXPECT_EQ(bareOut.str(), ByteWriter().i32(1).str("").data());
}

TEST_F(TextureLibraryTest, MalformedListsEndInAnError)
{
    const std::string one = internalRecord(1, "a", 1, 1, 8);
    const std::vector<std::string> broken = {
        ByteWriter().u32(1000000000).raw(one).data(),        // count beyond the records
        library({one}).substr(0, library({one}).size() - 2), // record cut short
        ByteWriter().u8(1).data(),                           // count cut short
        library({ByteWriter().str("Resource").str("x").u32(0).data()}), // not a texture
    };
    // Running past the data, a record cut two bytes short, a count of only one byte, and a record
    // that is not a texture must each surface as std::runtime_error.
    for (const auto& bytes : broken)
        EXPECT_THROW(readLibrary(bytes), std::runtime_error);
}

TEST(TextureRecords, SizesReadAfterTheGLObjectExistsAreSkipped)
{
    TestSupport::GLWindow window;
    Ref<Rend::InternalTexture> internal(new Rend::InternalTexture());
    Ref<Rend::DepthTexture> depth(new Rend::DepthTexture());
    // Texture read consumes only the texture's own fields, with no class name. The stream holds an
    // internal record (filter 1, "a", 8x4, format 7) followed by a depth record (filter 1, "b",
    // 8x4).
    std::istringstream first(ByteWriter().i32(1).str("a").i32(8).i32(4).i32(7).i32(1).str("b").i32(8).i32(4).data());
    internal->read(first);
    depth->read(first);
    // create builds both GL objects at the sizes read from the first stream.
    internal->create();
    depth->create();
    std::istringstream second(
        ByteWriter().i32(0).str("c").i32(64).i32(32).i32(8).i32(0).str("d").i32(64).i32(32).data());
    internal->read(second);
    depth->read(second);
    // The name and filter take their new values, but width, height and format stay 8, 4 and 7,
    // because the GL object already exists. The skipped sizes are still consumed: the depth record
    // after them reads its name "d" correctly.
    EXPECT_EQ(internal->getName(), "c");
    EXPECT_EQ(internal->getFilter(), 0);
    EXPECT_EQ(internal->getWidth(), 8);
    EXPECT_EQ(internal->getHeight(), 4);
    EXPECT_EQ(internal->getFormat(), 7);
    EXPECT_EQ(depth->getName(), "d");
    EXPECT_EQ(depth->getWidth(), 8);
    EXPECT_EQ(depth->getHeight(), 4);
}

} // namespace
