// Textures on the real driver: uploads of every pixel format read back with
// glGetTexImage, pictures decoded by our loaders, filter modes and mip
// levels, the orientation of copied pictures, depth textures, texture units
// and images that cannot be uploaded.
#include "GLChecks.h"

#include "core/CreatorRegistry.h"
#include "image/Image1D.h"
#include "image/Image2D.h"
#include "image/Image3D.h"
#include "image/ImageCubeMap.h"
#include "image/ImageManager.h"
#include "render/DepthTexture.h"
#include "render/InternalTexture.h"
#include "render/TextureFormat.h"
#include "render/TextureImage.h"
#include "support/RendererHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Core::Ref;
using Rend::InternalTexture;
using Rend::TextureImage;
using TestSupport::drawTopDown;
using TestSupport::glErrors;
using TestSupport::levelCount;
using TestSupport::texImage;
using TestSupport::texParameter;

// Bytes that differ from pixel to pixel and channel to channel.
std::vector<uint8_t> pattern(size_t count)
{
    // 37 is odd, so i*37 mod 256 never repeats within any run of 256 bytes. A misplaced or swapped
    // byte therefore shows up in a comparison.
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + 11);
    return bytes;
}

Ref<Img::Image2D> picture(int32_t width, int32_t height, int32_t format)
{
    Ref<Img::Image2D> image(new Img::Image2D());
    image->allocate(width, height, format);
    // getData can be null for an empty image, and the cannot-upload cases depend on that. The fill
    // is skipped then, and the image is returned without data.
    if (uint8_t* data = image->getData()) {
        const auto bytes = pattern(static_cast<size_t>(width * height * image->getBytesPerPixel()));
        std::copy(bytes.begin(), bytes.end(), data);
    }
    return image;
}

Ref<Img::Image1D> line(int32_t width, int32_t format)
{
    Ref<Img::Image1D> image(new Img::Image1D());
    image->allocate(width, format);
    if (uint8_t* data = image->getData()) {
        // Fills width times bytes-per-pixel bytes, the whole row of a 1-D image.
        const auto bytes = pattern(static_cast<size_t>(width * image->getBytesPerPixel()));
        std::copy(bytes.begin(), bytes.end(), data);
    }
    return image;
}

std::vector<uint8_t> bytesOf(const uint8_t* data, size_t count)
{
    return std::vector<uint8_t>(data, data + count);
}

class TextureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::keepDriverLoaded();
        Rend::initPixelStore();
        // Drains earlier GL errors, so that TearDown's check blames only this test.
        glErrors();
    }
    void TearDown() override
    {
        EXPECT_TRUE(glErrors().empty());
        // The decoding test loads pictures through these singletons, so they are destroyed after
        // every test.
        Img::ImageManager::destroy();
        Core::CreatorRegistry::destroy();
    }

    Rend::Renderer& renderer() { return window.app; }

    TestSupport::GLWindow window;
};

// The format in which each code's bytes come back unchanged.
struct FormatCase {
    int32_t code;
    // readBack is the GL format in which reading the texture back returns the uploaded bytes
    // unchanged. Intensity has no entry of its own here and is read back as one-byte luminance.
    GLenum readBack;
};

constexpr FormatCase kFormats[] = {
    {Img::Red, GL_RED},
    {Img::Green, GL_GREEN},
    {Img::Blue, GL_BLUE},
    {Img::Alpha, GL_ALPHA},
    {Img::Luminance, GL_LUMINANCE},
    {Img::Intensity, GL_LUMINANCE},
    {Img::LuminanceAlpha, GL_LUMINANCE_ALPHA},
    {Img::RGB, GL_RGB},
    {Img::RGBA, GL_RGBA},
    {Img::BGR, GL_BGR},
    {Img::BGRA, GL_BGRA},
};

TEST_F(TextureTest, EveryPixelFormatUploadsItsBytes)
{
    for (const FormatCase& c : kFormats) {
        const size_t bpp = static_cast<size_t>(Img::Image::bytesPerPixel(c.code));
        // Odd widths check the tight row packing; the mipmapped uploads use
        // power-of-two sizes, which GLU leaves unscaled at level 0.
        for (const int32_t filter : {1, 5}) {
            SCOPED_TRACE("format " + std::to_string(c.code) + " filter " + std::to_string(filter));
            const int32_t width = filter < 2 ? 3 : 4;
            const auto image = picture(width, 2, c.code);
            Ref<TextureImage> texture(new TextureImage(image));
            texture->setFilter(filter);
            texture->bind();
            ASSERT_NE(texture->getId(), 0u);
            EXPECT_EQ(texture->getTarget(), GLenum(GL_TEXTURE_2D));
            const size_t size = static_cast<size_t>(width) * 2 * bpp;
            // Level 0 must come back byte for byte. For example, 3-wide RGB gives 3*2*3 = 18
            // bytes, with 9-byte rows.
            EXPECT_EQ(texImage(GL_TEXTURE_2D, 0, c.readBack, size), bytesOf(image->getData(), size));
            texture->unbind();

            // The row is 5 or 6 pixels wide. At filter 5 the width of 6 is not a power of two,
            // which is why level 0 is compared only at filter 1.
            const auto row = line(width + 2, c.code);
            Ref<TextureImage> texture1D(new TextureImage(row));
            texture1D->setFilter(filter);
            texture1D->bind();
            EXPECT_EQ(texture1D->getTarget(), GLenum(GL_TEXTURE_1D));
            const size_t rowSize = static_cast<size_t>(width + 2) * bpp;
            if (filter < 2) {
                EXPECT_EQ(texImage(GL_TEXTURE_1D, 0, c.readBack, rowSize), bytesOf(row->getData(), rowSize));
            }
            texture1D->unbind();
            EXPECT_TRUE(glErrors().empty());
        }
    }
}

// A picture made by netpbm and the libjpeg tools, decoded by our loaders.
Ref<Img::Image2D> decoded(const TestSupport::TempDir& dir, const std::string& command, const std::string& name,
                          int32_t format)
{
    // Builds a 29x17 gradient. Its largest channel values are 28*8 = 224, 16*15 = 240 and 44*5 =
    // 220, so no channel wraps in a char.
    std::string ppm = "P6\n29 17\n255\n";
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 29; ++x)
            ppm += {static_cast<char>(x * 8), static_cast<char>(y * 15), static_cast<char>((x + y) * 5)};
    dir.write("src.ppm", ppm);
    // The conversion needs pnmtopng or cjpeg on the path; name chooses the output file.
    EXPECT_EQ(TestSupport::run("cd '" + dir.dir().string() + "' && " + command + " src.ppm > " + name), 0);
    const std::string bytes = TestSupport::TempDir::readFile(dir.file(name));
    Ref<Core::Resource> resource(new Core::Resource());
    resource->setName(name);
    resource->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The requested format makes the loader convert, for example a colour JPEG read as Luminance
    // for grey.jpg.
    return Core::dynamicCast<Img::Image2D>(Img::ImageManager::instance().load2D(resource, format));
}

TEST_F(TextureTest, DecodedPicturesUploadAsDecoded)
{
    TestSupport::TempDir dir;
    const struct {
        const char* command;
        const char* name;
        int32_t format;
        GLenum readBack;
    } cases[] = {
        {"pnmtopng", "pic.png", Img::RGB, GL_RGB},
        {"pnmtopng", "alpha.png", Img::BGRA, GL_BGRA},
        {"cjpeg", "pic.jpg", Img::RGB, GL_RGB},
        {"cjpeg", "grey.jpg", Img::Luminance, GL_LUMINANCE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = decoded(dir, c.command, c.name, c.format);
        ASSERT_TRUE(image && image->getData());
        Ref<TextureImage> texture(new TextureImage(image));
        texture->bind();
        // The odd 29x17 size reaches level 0 unscaled.
        EXPECT_EQ(TestSupport::levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 29);
        EXPECT_EQ(TestSupport::levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT), 17);
        const size_t size = 29u * 17u * static_cast<size_t>(image->getBytesPerPixel());
        EXPECT_EQ(texImage(GL_TEXTURE_2D, 0, c.readBack, size), bytesOf(image->getData(), size));
        texture->unbind();
    }
}

struct FilterCase {
    int32_t mode;
    GLint min;
    GLint mag;
    bool mipmapped;
};

// Modes 3 and 4 set the same filters. Modes outside 0 to 5, such as 7 and -1, fall back to the
// plain linear filters of mode 1.
constexpr FilterCase kFilters[] = {
    {0, GL_NEAREST, GL_NEAREST, false},
    {1, GL_LINEAR, GL_LINEAR, false},
    {2, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR, true},
    {3, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, true},
    {4, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR, true},
    {5, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true},
    {7, GL_LINEAR, GL_LINEAR, false},
    {-1, GL_LINEAR, GL_LINEAR, false},
};

TEST_F(TextureTest, FilterModesSetTheFiltersAndMipLevels)
{
    for (const FilterCase& c : kFilters) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        Ref<TextureImage> flat(new TextureImage(picture(16, 4, Img::RGB)));
        flat->setFilter(c.mode);
        flat->bind();
        EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), c.min);
        EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), c.mag);
        // The 1-D row is 8 wide, so its mipmapped chain is 8, 4, 2, 1: four levels.
        EXPECT_EQ(levelCount(GL_TEXTURE_2D), c.mipmapped ? 5 : 1); // 16x4 down to 1x1
        flat->unbind();

        Ref<TextureImage> row(new TextureImage(line(8, Img::Alpha)));
        row->setFilter(c.mode);
        row->bind();
        EXPECT_EQ(texParameter(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER), c.min);
        EXPECT_EQ(levelCount(GL_TEXTURE_1D), c.mipmapped ? 4 : 1);
        row->unbind();

        Ref<InternalTexture> internal(new InternalTexture());
        internal->setSize(32, 8);
        internal->setFilter(c.mode);
        // The copy creates the object and fills it from the framebuffer without binding through
        // the texture, which is why 2-D texturing stays off. The object's own id is bound directly
        // to query it.
        internal->copyFromFrameBuffer(0, 0, 0, 0, 32, 8);
        glBindTexture(GL_TEXTURE_2D, internal->getId());
        EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), c.min);
        EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), c.mag);
        EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_GENERATE_MIPMAP), c.mipmapped ? GL_TRUE : GL_FALSE);
        // The copied mipmaps come from GL_GENERATE_MIPMAP. 32x8 halves to 16x4, 8x2, 4x1, 2x1 and
        // 1x1, six levels in all.
        EXPECT_EQ(levelCount(GL_TEXTURE_2D), c.mipmapped ? 6 : 1);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
}


// Fills the lower-left `size` square of the window: red above, blue below.
void paintRedOverBlue(int size)
{
    glEnable(GL_SCISSOR_TEST);
    // The scissor confines each clear: rows size/2 and up become red, the rows below become blue.
    glScissor(0, size / 2, size, size / 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 0, size, size / 2);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(TextureTest, CopiedPicturesDrawTheRightWayUp)
{
    paintRedOverBlue(64);
    Ref<InternalTexture> texture(new InternalTexture());
    texture->setSize(64, 64);
    texture->copyFromFrameBuffer(0, 0, 0, 0, 64, 64);

    renderer().bindTexture(0, texture);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawTopDown();
    // Window y grows upward, so y = 400 samples the top of the drawn quad and y = 80 samples its
    // bottom.
    const auto top = window.readPixels(320, 400, 1, 1);
    const auto bottom = window.readPixels(320, 80, 1, 1);
    EXPECT_EQ(top, (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(bottom, (std::vector<uint8_t>{0, 0, 255, 255}));

    renderer().unbindTexture(0, texture);
    // After unbinding, the texture matrix must be identity again, 2-D texturing must be off, and
    // the matrix mode must be back at modelview. Any change that binding makes for a copied
    // texture is undone.
    std::array<float, 16> matrix{};
    glGetFloatv(GL_TEXTURE_MATRIX, matrix.data());
    EXPECT_EQ(matrix, (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(TestSupport::integer(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST_F(TextureTest, InternalTextureStorageFollowsItsFields)
{
    Ref<InternalTexture> texture(new InternalTexture());
    texture->setSize(6, 3);
    texture->setFormat(Img::BGR);
    texture->create();
    glBindTexture(GL_TEXTURE_2D, texture->getId());
    EXPECT_EQ(TestSupport::levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 6);
    // BGR storage is given the internal format GL_RGB.
    EXPECT_EQ(TestSupport::levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGB);
    // Creating again re-specifies the storage of the same object.
    const GLuint id = texture->getId();
    texture->setSize(2, 2);
    texture->create();
    // A second create reuses the same object and only re-specifies its storage, here to 2x2.
    EXPECT_EQ(texture->getId(), id);
    EXPECT_EQ(TestSupport::levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 2);
    texture->destroy();
    EXPECT_EQ(texture->getId(), 0u);
    EXPECT_FALSE(glIsTexture(id));
}

TEST_F(TextureTest, VolumesAndCubeMapsUploadEveryFace)
{
    Ref<Img::Image3D> volume(new Img::Image3D());
    volume->allocate(2, 3, 4, Img::LuminanceAlpha);
    // 2*3*4 voxels at 2 bytes each for luminance-alpha: 48 bytes.
    const auto bytes = pattern(2 * 3 * 4 * 2);
    std::copy(bytes.begin(), bytes.end(), volume->getData());
    Ref<TextureImage> texture3D(new TextureImage(volume));
    texture3D->setFilter(5); // level 0 only, whatever the mode
    texture3D->bind();
    EXPECT_EQ(texture3D->getTarget(), GLenum(GL_TEXTURE_3D));
    EXPECT_EQ(texImage(GL_TEXTURE_3D, 0, GL_LUMINANCE_ALPHA, bytes.size()), bytes);
    EXPECT_EQ(levelCount(GL_TEXTURE_3D), 1);
    // Binding turns on the texture's own target, and unbinding turns it off again.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_3D));
    texture3D->unbind();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_3D));

    for (const int32_t filter : {1, 5}) {
        SCOPED_TRACE("filter " + std::to_string(filter));
        Ref<Img::ImageCubeMap> cube(new Img::ImageCubeMap());
        cube->setFormat(Img::RGB);
        cube->setSize(4, 4);
        for (int32_t i = 0; i < 6; ++i) {
            auto face = picture(4, 4, Img::RGB);
            // Each face gets its index as its first byte, so a face uploaded to the wrong slot
            // shows up in the comparison.
            face->getData()[0] = static_cast<uint8_t>(i);
            cube->setFace(i, face);
        }
        Ref<TextureImage> texture(new TextureImage(cube));
        texture->setFilter(filter);
        texture->bind();
        EXPECT_EQ(texture->getTarget(), GLenum(GL_TEXTURE_CUBE_MAP));
        for (int32_t i = 0; i < 6; ++i) {
            const GLenum face = static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i);
            // 4*4*3 = 48 bytes per face. At filter 5, a 4x4 face has the levels 4, 2 and 1.
            EXPECT_EQ(texImage(face, 0, GL_RGB, 48), bytesOf(cube->getFace(i)->getData(), 48));
            EXPECT_EQ(levelCount(face), filter < 2 ? 1 : 3);
        }
        texture->unbind();
    }
}

TEST_F(TextureTest, DepthTexturesCompareWithLinearFilters)
{
    Ref<Rend::DepthTexture> texture(new Rend::DepthTexture());
    texture->setSize(16, 8);
    // Filter 0 asks for nearest, but a depth texture is still expected to get linear filters.
    texture->setFilter(0);
    texture->bind();
    const GLint internal = TestSupport::levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT);
    EXPECT_TRUE(internal == GL_DEPTH_COMPONENT || internal == GL_DEPTH_COMPONENT16 ||
                internal == GL_DEPTH_COMPONENT24 || internal == GL_DEPTH_COMPONENT32)
        << internal;
    EXPECT_EQ(TestSupport::levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 16);
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_CLAMP);
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE_ARB), GL_INTENSITY);
    EXPECT_EQ(texParameter(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB), GL_COMPARE_R_TO_TEXTURE_ARB);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    texture->unbind();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(TextureTest, ImagesThatCannotUploadMakeNoTexture)
{
    const auto mismatched = [](int32_t allocated, int32_t claimed) {
        // The pixels are allocated for one format, and then another format is claimed, so the data
        // no longer matches the claimed format.
        auto image = picture(2, 2, allocated);
        image->setFormat(claimed);
        return Ref<Img::Image>(image);
    };
    const auto cubeWith = [](int missing, int32_t faceWidth) {
        Ref<Img::ImageCubeMap> cube(new Img::ImageCubeMap());
        cube->setFormat(Img::RGB);
        // Face `missing` is left unset; -1 leaves every face set. Face 5 gets faceWidth, so a
        // width other than 2 gives one face of another size.
        for (int32_t i = 0; i < 6; ++i)
            if (i != missing)
                cube->setFace(i, picture(i == 5 ? faceWidth : 2, 2, Img::RGB));
        return Ref<Img::Image>(cube);
    };
    const struct {
        const char* name;
        Ref<Img::Image> image;
    } cases[] = {
        {"no image", nullptr},
        {"never allocated", Ref<Img::Image>(new Img::Image2D())},
        {"zero width", picture(0, 4, Img::RGB)},
        {"zero height", picture(4, 0, Img::RGB)},
        {"empty row", line(0, Img::RGB)},
        {"unknown format", picture(2, 2, 11)},
        {"negative format", picture(2, 2, -1)},
        {"format claims more bytes", mismatched(Img::RGB, Img::RGBA)},
        {"format code changed to unknown", mismatched(Img::RGB, 42)},
        {"cube map face missing", cubeWith(3, 2)},
        {"cube map face of another size", cubeWith(-1, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<TextureImage> texture(new TextureImage(c.image));
        // Each case is tried at both filters through the renderer. No GL object may appear, and no
        // GL error may be raised.
        for (const int32_t filter : {1, 5}) {
            texture->setFilter(filter);
            renderer().bindTexture(0, texture);
            EXPECT_EQ(texture->getId(), 0u);
            renderer().unbindTexture(0, texture);
        }
        EXPECT_TRUE(glErrors().empty());
    }

    // An internal texture with an unknown format or a negative size gets an
    // object without storage, and no GL error.
    for (const auto& [format, width] : {std::pair{99, 4}, std::pair{int(Img::RGB), -4}}) {
        // Both cases get a GL object, but its level 0 width stays 0.
        Ref<InternalTexture> internal(new InternalTexture());
        internal->setFormat(format);
        internal->setSize(width, 4);
        internal->bind();
        EXPECT_NE(internal->getId(), 0u);
        EXPECT_EQ(TestSupport::levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH), 0);
        internal->unbind();
        EXPECT_TRUE(glErrors().empty());
    }
}

// The texture bound on each unit and whether 2-D texturing is on there.
std::vector<std::pair<GLint, bool>> unitState()
{
    std::vector<std::pair<GLint, bool>> state;
    // Switches through units 0 to 7 to read each unit's binding, then leaves unit 0 active, so the
    // queries do not disturb later binds.
    for (int unit = 0; unit < 8; ++unit) {
        glActiveTextureARB(static_cast<GLenum>(GL_TEXTURE0_ARB + unit));
        state.emplace_back(TestSupport::integer(GL_TEXTURE_BINDING_2D), glIsEnabled(GL_TEXTURE_2D) == GL_TRUE);
    }
    glActiveTextureARB(GL_TEXTURE0_ARB);
    return state;
}

TEST_F(TextureTest, TextureUnitsUnbindBeforeTheyBind)
{
    Ref<TextureImage> a(new TextureImage(picture(2, 2, Img::RGB)));
    Ref<TextureImage> b(new TextureImage(picture(2, 2, Img::RGB)));
    Rend::Renderer& r = renderer();

    // Units 3 and 7 each end up holding their texture and having 2-D texturing on.
    r.bindTexture(3, a);
    r.bindTexture(7, b);
    auto state = unitState();
    EXPECT_EQ(state[3], std::make_pair(GLint(a->getId()), true));
    EXPECT_EQ(state[7], std::make_pair(GLint(b->getId()), true));
    EXPECT_EQ(r.getBoundTexture(3), a);

    // Binding over a unit unbinds its texture first; null empties the unit.
    r.bindTexture(3, b);
    EXPECT_EQ(r.getBoundTexture(3), b);
    EXPECT_EQ(unitState()[3], std::make_pair(GLint(b->getId()), true));
    r.bindTexture(7, nullptr);
    EXPECT_FALSE(r.getBoundTexture(7));
    EXPECT_FALSE(unitState()[7].second);

    // Units outside 0 to 7 are not bound.
    const auto before = unitState();
    // Units 8 and -1 lie outside 0 to 7, so these calls must leave all eight units as they were.
    r.bindTexture(8, a);
    r.bindTexture(-1, a);
    r.unbindTexture(8, a);
    EXPECT_EQ(unitState(), before);
    EXPECT_FALSE(r.getBoundTexture(8));

    // Unit 5 is made active first. Afterwards, unbindAllTextures must have turned texturing off on
    // every unit and left unit 0 active.
    glActiveTextureARB(GL_TEXTURE5_ARB);
    r.unbindAllTextures();
    EXPECT_FALSE(r.getBoundTexture(3));
    for (const auto& [id, enabled] : unitState())
        EXPECT_FALSE(enabled);
    EXPECT_EQ(TestSupport::integer(GL_ACTIVE_TEXTURE_ARB), GL_TEXTURE0_ARB);
}

} // namespace
