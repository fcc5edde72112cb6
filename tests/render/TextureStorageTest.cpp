// The gate in front of GL storage on the real driver: sizes beyond the
// driver's limits and storage past the archive's budget build nothing, raise
// no GL error, and what is drawn afterwards still draws.
#include "GLChecks.h"

#include "image/Image1D.h"
#include "image/Image2D.h"
#include "image/Image3D.h"
#include "image/ImageCubeMap.h"
#include "render/DepthTexture.h"
#include "render/GLLimits.h"
#include "render/InternalTexture.h"
#include "render/PBufferFBO.h"
#include "render/TextureFormat.h"
#include "render/TextureImage.h"
#include "render/TextureStorage.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace StorageCases {

using Core::Ref;
using TestSupport::glErrors;

// One mebibyte, used below to leave a 3 MiB gap in the storage budget.
constexpr int64_t kMiB = int64_t{1} << 20;

// Something that asks the gate for storage: it builds itself and tells
// whether it got storage.
struct Kind {
    const char* name;
    // The renderer is passed for the kinds that create render targets. The result is true only
    // when storage was actually built.
    std::function<bool(Rend::Renderer&, int32_t width, int32_t height)> build;
};

bool levelZeroHasStorage(uint32_t target)
{
    // A cube map keeps its storage per face, so its width is queried on the positive-X face. A
    // level-0 width above zero means storage was allocated.
    const GLenum query = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target;
    return TestSupport::levelParameter(query, 0, GL_TEXTURE_WIDTH) > 0;
}

// Binds the texture as a draw would, and tells whether it got storage.
bool boundWithStorage(Rend::Texture& texture)
{
    // Storage is built when the texture is bound, as it would be during a draw. The id is checked
    // as well, because a refused texture can have no GL object at all.
    texture.bind();
    const bool stored = texture.getId() != 0 && levelZeroHasStorage(texture.getTarget());
    texture.unbind();
    return stored;
}

template <class T>
bool sizedTexture(int32_t width, int32_t height, int32_t filter)
{
    Ref<T> texture(new T());
    // Every texture built by these helpers is named "sized", which is the name the refusal
    // messages on stderr are searched for.
    texture->setName("sized");
    texture->setSize(width, height);
    texture->setFilter(filter);
    return boundWithStorage(*texture);
}

bool renderTarget(Rend::Renderer& renderer, int32_t width, int32_t height, uint8_t mipmap)
{
    // mipmap is passed through to the renderer. valid after a begin/end pair tells whether the
    // target got its storage.
    auto target = Core::dynamicCast<Rend::PBufferFBO>(renderer.createRenderTarget("sized", width, height, mipmap));
    target->begin();
    target->end();
    return target->valid();
}

template <class I>
Ref<I> namedPicture(Ref<I> picture)
{
    // getName returns a modifiable reference, so this assignment names the picture. Picture
    // textures then report under "sized.png".
    picture->getName() = "sized.png";
    return picture;
}

bool picture1D(int32_t width, int32_t filter)
{
    // Luminance pictures use one byte per pixel, which keeps the allocated pixel data as small as
    // possible at sizes just past the driver's limits.
    Ref<Img::Image1D> line(new Img::Image1D());
    line->allocate(width, Img::Luminance);
    Ref<Rend::TextureImage> texture(new Rend::TextureImage(namedPicture(line)));
    texture->setFilter(filter);
    return boundWithStorage(*texture);
}

bool picture2D(int32_t width, int32_t height, int32_t filter)
{
    Ref<Img::Image2D> flat(new Img::Image2D());
    flat->allocate(width, height, Img::Luminance);
    Ref<Rend::TextureImage> texture(new Rend::TextureImage(namedPicture(flat)));
    texture->setFilter(filter);
    return boundWithStorage(*texture);
}

bool picture3D(int32_t width, int32_t height, int32_t depth)
{
    Ref<Img::Image3D> volume(new Img::Image3D());
    volume->allocate(width, height, depth, Img::Luminance);
    Ref<Rend::TextureImage> texture(new Rend::TextureImage(namedPicture(volume)));
    return boundWithStorage(*texture);
}

bool cubeMap(int32_t side)
{
    Ref<Img::ImageCubeMap> cube(new Img::ImageCubeMap());
    cube->setFormat(Img::Luminance);
    cube->setSize(side, side);
    // All six faces share one Image2D. With a side of 0, every face is empty.
    Ref<Img::Image2D> face(new Img::Image2D());
    face->allocate(side, side, Img::Luminance);
    for (int32_t i = 0; i < 6; ++i)
        cube->setFace(i, face);
    Ref<Rend::TextureImage> texture(new Rend::TextureImage(namedPicture(cube)));
    return boundWithStorage(*texture);
}

// The kinds whose sizes are plain numbers in the archive, any numbers.
const Kind kSizedKinds[] = {
    {"internal", [](Rend::Renderer&, int32_t w, int32_t h) { return sizedTexture<Rend::InternalTexture>(w, h, 1); }},
    {"internal mipmapped",
        [](Rend::Renderer&, int32_t w, int32_t h) { return sizedTexture<Rend::InternalTexture>(w, h, 5); }},
    {"depth", [](Rend::Renderer&, int32_t w, int32_t h) { return sizedTexture<Rend::DepthTexture>(w, h, 1); }},
    {"render target", [](Rend::Renderer& r, int32_t w, int32_t h) { return renderTarget(r, w, h, 0); }},
    {"render target mipmapped", [](Rend::Renderer& r, int32_t w, int32_t h) { return renderTarget(r, w, h, 1); }},
};

class TextureStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pending GL errors are drained before the test starts, so that TearDown's check sees only
        // errors this test raised.
        TestSupport::keepDriverLoaded();
        Rend::initPixelStore();
        glErrors();
        Ref<Img::Image2D> red(new Img::Image2D());
        // 2x2 RGBA is 2*2*4 = 16 bytes. It is bound once so its storage is claimed up front; a
        // used budget of 16 is the baseline every test returns to.
        red->allocate(2, 2, Img::RGBA);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                red->setPixel(x, y, 0xFF0000FF);
        good = new Rend::TextureImage(red);
        good->bind();
        good->unbind();
        ASSERT_EQ(Rend::StorageBudget::used(), 16u);
    }
    void TearDown() override { EXPECT_TRUE(glErrors().empty()); }

    // A quad of the good picture over the window; true when the window's
    // middle shows it.
    bool goodPictureDraws()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        window.app.bindTexture(0, good);
        TestSupport::drawTopDown();
        window.app.unbindTexture(0, good);
        // The window's middle pixel, read as RGBA, must be opaque red, the color of the good
        // picture.
        return window.readPixels(320, 240, 1, 1) == std::vector<unsigned char>{255, 0, 0, 255};
    }

    Rend::Renderer& renderer() { return window.app; }

    TestSupport::GLWindow window;
    Ref<Rend::TextureImage> good;
};

TEST_F(TextureStorageTest, SizesFitFromOneToTheDriversMaximumOfTheTarget)
{
    const Rend::GLLimits& l = Rend::glLimits();
    // Every case below is scaled to the limits this driver reports, so the test adapts to any
    // driver.
    ASSERT_GT(l.maxTextureSize, 0);
    const struct {
        uint32_t target;
        int32_t most;
    } targets[] = {
        {GL_TEXTURE_1D, l.maxTextureSize},
        {GL_TEXTURE_2D, l.maxTextureSize},
        {GL_TEXTURE_3D, l.max3DTextureSize},
        {GL_TEXTURE_CUBE_MAP, l.maxCubeMapTextureSize},
        {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, l.maxCubeMapTextureSize},
        {GL_RENDERBUFFER, l.maxRenderbufferSize},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE("target " + std::to_string(t.target));
        EXPECT_TRUE(Rend::textureSizeFits(t.target, 1, 1, 1));
        // Depth counts only for 3-D textures; every other target gets a depth of 1 at its maximum.
        EXPECT_TRUE(Rend::textureSizeFits(t.target, t.most, t.most, t.target == GL_TEXTURE_3D ? t.most : 1));
        // Each bad side (one past the maximum, zero, negative, INT32_MAX and 2^40) is tried in
        // each of the three dimensions in turn. int64_t lets the values past 32 bits be written.
        for (const int64_t side : {int64_t{t.most} + 1, int64_t{0}, int64_t{-1}, int64_t{INT32_MAX}, int64_t{1} << 40}) {
            EXPECT_FALSE(Rend::textureSizeFits(t.target, side, 1, 1)) << side;
            EXPECT_FALSE(Rend::textureSizeFits(t.target, 1, side, 1)) << side;
            EXPECT_FALSE(Rend::textureSizeFits(t.target, 1, 1, side)) << side;
        }
    }
    // A rectangle target is not among the targets handled, so no size fits it.
    EXPECT_FALSE(Rend::textureSizeFits(GL_TEXTURE_RECTANGLE, 1, 1, 1));
}

TEST_F(TextureStorageTest, SizesBeyondTheDriverBuildNothingAndTheNextDrawStillDraws)
{
    const int32_t most = Rend::glLimits().maxTextureSize;
    const struct {
        int32_t width;
        int32_t height;
    } sizes[] = {
        {most + 1, 1}, {1, most + 1}, {256, 1 << 28}, {1 << 30, 1 << 30}, {INT32_MAX, 2}, {-1, 1}, {0, 0},
    };
    for (const Kind& kind : kSizedKinds)
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
            // The same three expectations apply to every refusal: nothing is built, no GL error is
            // raised, and the good picture still draws, so the bound state is left intact.
            EXPECT_FALSE(kind.build(renderer(), size.width, size.height));
            EXPECT_TRUE(glErrors().empty());
            EXPECT_TRUE(goodPictureDraws());
        }
    for (const Kind& kind : kSizedKinds) {
        SCOPED_TRACE(kind.name);
        // After all those refusals, a plain 16x8 still gets storage for every kind, so a refusal
        // leaves nothing behind that blocks later builds.
        EXPECT_TRUE(kind.build(renderer(), 16, 8));
    }
}

TEST_F(TextureStorageTest, PicturesBeyondTheDriverBuildNothingAndTheNextDrawStillDraws)
{
    // Pictures hold their pixels: only sizes that fit in memory exist.
    const int32_t most = Rend::glLimits().maxTextureSize;
    const int32_t most3D = Rend::glLimits().max3DTextureSize;
    const struct {
        const char* name;
        std::function<bool()> build;
    } cases[] = {
        {"1-D", [=] { return picture1D(most + 1, 1); }},
        {"1-D mipmapped", [=] { return picture1D(most + 1, 5); }},
        {"2-D wide", [=] { return picture2D(most + 1, 1, 1); }},
        {"2-D tall mipmapped", [=] { return picture2D(1, most + 1, 5); }},
        {"2-D empty", [] { return picture2D(0, 0, 1); }},
        {"3-D", [=] { return picture3D(most3D + 1, 1, 1); }},
        {"3-D deep", [=] { return picture3D(1, 1, most3D + 1); }},
        {"cube of empty faces", [] { return cubeMap(0); }},
    };
    // Each picture lies one past a limit or has no pixels, and each is refused in the same way as
    // the sized kinds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.build());
        EXPECT_TRUE(glErrors().empty());
        EXPECT_TRUE(goodPictureDraws());
    }
    // At exactly the limits, the pictures do get storage.
    EXPECT_TRUE(picture1D(most, 1));
    EXPECT_TRUE(picture2D(3, 5, 5));
    EXPECT_TRUE(picture3D(most3D, 1, 2));
    EXPECT_TRUE(cubeMap(4));
    // Each helper's texture is released when the helper returns, so the used budget is back to the
    // good picture's 16 bytes.
    EXPECT_EQ(Rend::StorageBudget::used(), 16u);
}

TEST_F(TextureStorageTest, StoragePastTheBudgetIsNotBuiltAndSaysSoOnce)
{
    const int32_t most = Rend::glLimits().maxTextureSize;
    // The byte counts below assume that 16384 is a legal side; a smaller driver could not reach
    // those sums.
    ASSERT_GE(most, 16384);
    ::testing::internal::CaptureStderr();
    // Alone past the budget: 1 1/3 GiB with mip levels, 2 GiB with the depth
    // buffer; and four such targets together.
    EXPECT_FALSE(sizedTexture<Rend::InternalTexture>(16384, 16384, 5));
    EXPECT_FALSE(renderTarget(renderer(), 16384, 16384, 1));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(renderTarget(renderer(), 16384, 16384, 0));
    // No refused build claims any part of the budget, not even when four refusals come in a row.
    EXPECT_EQ(Rend::StorageBudget::used(), 16u);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"sized\" not built: 1431655764 bytes"), std::string::npos) << said;
    EXPECT_NE(said.find("\"sized\" not built: 2147483648 bytes"), std::string::npos) << said;
    EXPECT_TRUE(goodPictureDraws());

    // Together: 3 MiB left, taken by the first two; every kind after them
    // is refused until one of them goes.
    Rend::StorageClaim filler;
    // The filler claims everything except the good picture's 16 bytes and 3 MiB, so exactly 3 MiB
    // is left for the next builds.
    ASSERT_TRUE(filler.claimBytes("filler", Rend::StorageBudget::kLimit - 16 - 3 * kMiB));
    ::testing::internal::CaptureStderr();
    Ref<Rend::InternalTexture> first(new Rend::InternalTexture());
    first->setName("first");
    // At 4 bytes per pixel, 512*512 takes 1 MiB. The 512x512 render target after it takes the
    // other 2 MiB, so the budget ends exactly at kLimit.
    first->setSize(512, 512);
    EXPECT_TRUE(boundWithStorage(*first));
    EXPECT_TRUE(renderTarget(renderer(), 512, 512, 0));
    EXPECT_EQ(Rend::StorageBudget::used(), Rend::StorageBudget::kLimit);
    // With nothing left in the budget, every kind is refused, down to 8x8 sizes and 2-pixel
    // pictures.
    EXPECT_FALSE(sizedTexture<Rend::DepthTexture>(8, 8, 1));
    EXPECT_FALSE(sizedTexture<Rend::InternalTexture>(8, 8, 1));
    EXPECT_FALSE(renderTarget(renderer(), 8, 8, 0));
    EXPECT_FALSE(picture1D(8, 1));
    EXPECT_FALSE(picture2D(8, 8, 5));
    EXPECT_FALSE(picture3D(2, 2, 2));
    EXPECT_FALSE(cubeMap(2));
    EXPECT_TRUE(glErrors().empty());
    EXPECT_TRUE(goodPictureDraws());
    // A texture that has been refused stays without storage, and says so
    // once however often it is drawn.
    Ref<Rend::InternalTexture> refused(new Rend::InternalTexture());
    refused->setName("refused");
    // 8*8*4 = 256 bytes, the amount the message has to name.
    refused->setSize(8, 8);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(boundWithStorage(*refused));
    said = ::testing::internal::GetCapturedStderr();
    size_t lines = 0;
    // Finds the first full message, then counts every later occurrence of the name. A count of 1
    // means that repeated binds did not log again.
    for (size_t at = said.find("\"refused\" not built: 256 bytes"); at != std::string::npos;
         at = said.find("\"refused\"", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << said;

    // Destroying the first texture returns its 1 MiB to the budget, so the small builds fit again.
    first->destroy();
    EXPECT_TRUE(sizedTexture<Rend::DepthTexture>(256, 256, 1));
    EXPECT_TRUE(picture2D(8, 8, 5));
}

} // namespace StorageCases
