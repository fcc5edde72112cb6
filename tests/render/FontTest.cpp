// Fonts made from a real font file (DejaVu Sans), checked against FreeType
// itself: advances, glyph texture sizes, and drawn text against FreeType's
// own bitmaps of the same glyphs composited in the test.
#include "GLChecks.h"
#include "core/CoreCreators.h"
#include "core/ObjectIO.h"
#include "render/Font.h"
#include "render/FontLibrary.h"
#include "render/FontResource.h"
#include "render/RendCreators.h"
#include "support/ByteWriter.h"
#include "support/RendererHarness.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using TestSupport::ByteWriter;

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string fontFile()
{
    std::ifstream in(kFontPath, std::ios::binary);
    EXPECT_TRUE(in) << kFontPath;
    return {std::istreambuf_iterator<char>(in), {}};
}

// A "FontResource" object as the archive holds it: properties, name, bytes.
std::string fontRecord(const std::string& name, const std::vector<std::pair<std::string, int32_t>>& integers,
                       const std::string& bytes)
{
    ByteWriter w;
    w.str("FontResource").u32(static_cast<uint32_t>(integers.size()));
    for (const auto& [key, value] : integers)
        w.str("IntegerProperty").str(key).i32(value);
    w.str(name).u32(static_cast<uint32_t>(bytes.size())).raw(bytes);
    return w.data();
}

Core::Ref<Rend::FontResource> readFont(const std::string& record)
{
    std::istringstream in(record);
    return Core::read<Rend::FontResource>(in);
}

// FreeType on its own, set up as a font of this height is.
class Reference {
public:
    explicit Reference(int height) : bytes(fontFile())
    {
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        EXPECT_EQ(FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                     static_cast<FT_Long>(bytes.size()), 0, &face),
                  0);
        EXPECT_EQ(FT_Set_Char_Size(face, height * 64, height * 64, 96, 96), 0);
    }
    ~Reference()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }

    // Renders c; the slot holds its bitmap, bearings and advance.
    FT_GlyphSlot glyph(unsigned c)
    {
        EXPECT_EQ(FT_Load_Char(face, c, FT_LOAD_DEFAULT), 0);
        EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
        return face->glyph;
    }

    // The window's red channel after drawing the text in white on black at
    // (x, y) in a y-down view: each glyph's coverage modulates the white and
    // is blended as source alpha, so a pixel takes a * a + (1 - a) * below.
    std::vector<float> composite(int x, int y, const std::string& text)
    {
        std::vector<float> image(size_t(kWidth) * kHeight, 0.0f);
        int pen = x;
        for (unsigned char c : text) {
            const FT_GlyphSlot slot = glyph(c);
            const FT_Bitmap& bitmap = slot->bitmap;
            for (unsigned row = 0; row < bitmap.rows; ++row)
                for (unsigned column = 0; column < bitmap.width; ++column) {
                    const float a = bitmap.buffer[row * bitmap.pitch + column] / 255.0f;
                    const int px = pen + slot->bitmap_left + int(column);
                    const int py = y - slot->bitmap_top + int(row);
                    float& out = image[size_t(kHeight - 1 - py) * kWidth + px]; // bottom row first
                    if (a > 0)
                        out = a * a + (1 - a) * out;
                }
            pen += int(slot->advance.x >> 6);
        }
        return image;
    }

private:
    std::string bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

class FontTest : public ::testing::Test {
protected:
    TestSupport::GLWindow window;

    static void SetUpTestSuite()
    {
        Core::registerCoreCreators();
        Rend::registerCreators();
    }

    void SetUp() override { TestSupport::keepDriverLoaded(); }
    void TearDown() override { Rend::FontLibrary::destroy(); }

    // A y-down view of one unit per pixel, cleared to black, white text colour.
    void prepareView()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, kHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
    }

    std::vector<unsigned char> drawn(const Rend::Font& font, const std::function<void()>& draw)
    {
        prepareView();
        font.begin();
        draw();
        Rend::Font::end();
        return window.readPixels(0, 0, kWidth, kHeight);
    }
};

TEST_F(FontTest, AdvancesAndGlyphTexturesMatchFreeType)
{
    const auto resource = readFont(fontRecord("sans.ttf", {{"Height", 16}}, fontFile()));
    const Core::Ref<Rend::Font> font = Rend::FontLibrary::instance().find("sans.ttf");
    ASSERT_TRUE(font);
    EXPECT_EQ(font, resource->getFont());
    EXPECT_EQ(font->getLineHeight(), 16.0f);

    Reference reference(16);
    for (unsigned c = 0; c < 128; ++c) {
        const FT_GlyphSlot slot = reference.glyph(c);
        EXPECT_EQ(font->getCharWidth(static_cast<uint8_t>(c)), slot->advance.x >> 6) << c;
        // Texture sides: the smallest powers of two holding the bitmap.
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, font->getGlyphTexture(static_cast<uint8_t>(c)));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        const auto side = [](unsigned n) { return int(std::bit_ceil(std::max(n, 1u))); };
        EXPECT_EQ(w, side(slot->bitmap.width)) << c;
        EXPECT_EQ(h, side(slot->bitmap.rows)) << c;
    }
    EXPECT_EQ(font->getCharWidth(200), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FontTest, DrawnTextCoversFreeTypesOwnBitmaps)
{
    const auto resource = readFont(fontRecord("sans.ttf", {{"Height", 24}}, fontFile()));
    const Rend::Font& font = *resource->getFont();
    const std::string text = "Kelvar {draws} 0123";
    const auto pixels = drawn(font, [&] { font.draw(50.0f, 100.0f, text); });
    const auto expected = Reference(24).composite(50, 100, text);

    int covered = 0, mismatched = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const int want = int(std::lround(expected[i] * 255));
        covered += want > 0;
        if (std::abs(int(pixels[4 * i]) - want) > 2)
            ++mismatched;
    }
    EXPECT_GT(covered, 500);
    EXPECT_EQ(mismatched, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // printf formats the same text.
    const auto printed = drawn(font, [&] { font.printf(50.0f, 100.0f, "Kelvar {%s} %04d", "draws", 123); });
    EXPECT_EQ(printed, pixels);
}

TEST_F(FontTest, MeasureCountsLinesAtTheLineHeightWhileDrawingStepsFurther)
{
    const auto resource = readFont(fontRecord("sans.ttf", {{"Height", 16}}, fontFile()));
    const Rend::Font& font = *resource->getFont();

    int32_t width = -1, height = -1;
    font.measure("", width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 16);
    font.measure("ab\nwide line", width, height);
    EXPECT_EQ(height, 32);
    int32_t expectedWidth = 0;
    for (char c : std::string("wide line"))
        expectedWidth += font.getCharWidth(static_cast<uint8_t>(c));
    EXPECT_EQ(width, expectedWidth);
    // Bytes above 127 measure nothing.
    font.measure("ab\xC8", width, height);
    EXPECT_EQ(width, font.getCharWidth('a') + font.getCharWidth('b'));

    // The second line's glyphs sit 16 / 0.63 = 25.4 units below the first's.
    const auto pixels = drawn(font, [&] { font.draw(100.0f, 100.0f, "I\nI"); });
    std::vector<int> rowsWithInk;
    for (int row = 0; row < kHeight; ++row) {
        int ink = 0;
        for (int x = 90; x < 130; ++x)
            ink = std::max<int>(ink, pixels[4 * (size_t(kHeight - 1 - row) * kWidth + x)]);
        if (ink > 128)
            rowsWithInk.push_back(row);
    }
    ASSERT_FALSE(rowsWithInk.empty());
    // The two bars: find where the ink pauses.
    size_t gap = 1;
    while (gap < rowsWithInk.size() && rowsWithInk[gap] == rowsWithInk[gap - 1] + 1)
        ++gap;
    ASSERT_LT(gap, rowsWithInk.size());
    const int step = rowsWithInk[gap] - rowsWithInk[0];
    EXPECT_GE(step, 25);
    EXPECT_LE(step, 26);
}

TEST_F(FontTest, BytesAbove127DrawNothing)
{
    const auto resource = readFont(fontRecord("sans.ttf", {{"Height", 16}}, fontFile()));
    const Rend::Font& font = *resource->getFont();
    const auto plain = drawn(font, [&] { font.draw(20.0f, 40.0f, "AB"); });
    const auto high = drawn(font, [&] { font.draw(20.0f, 40.0f, std::string("A\xC8\xFF") + "B\x80"); });
    EXPECT_EQ(high, plain);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Nothing at all for a null format or a null text.
    const auto none = drawn(font, [&] {
        font.printf(20.0f, 40.0f, nullptr);
        font.draw(20.0f, 40.0f, static_cast<const char*>(nullptr));
    });
    EXPECT_EQ(none, std::vector<unsigned char>(none.size(), 0));
}

TEST_F(FontTest, LibraryListsEachFontObjectOnce)
{
    const std::string record = fontRecord("a.ttf", {{"Height", 12}}, fontFile());
    const auto first = readFont(record);
    // Reading the same resource object again rebuilds its font in place.
    std::istringstream again(record.substr(std::string("FontResource").size() + 1));
    first->read(again);
    Rend::FontLibrary& library = Rend::FontLibrary::instance();
    EXPECT_EQ(library.getFonts().size(), 1u);
    // Another resource of the same name is another font; find gives the first.
    const auto second = readFont(record);
    EXPECT_EQ(library.getFonts().size(), 2u);
    EXPECT_EQ(library.find("a.ttf"), first->getFont());
    EXPECT_FALSE(library.find("A.ttf"));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FontTest, BadFontResourcesFailClearly)
{
    const std::string file = fontFile();
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"no Height", fontRecord("f", {{"Size", 12}}, file), "font resource \"f\" has no integer property \"Height\""},
        {"no properties", fontRecord("f", {}, file), "font resource \"f\" has no integer property \"Height\""},
        {"height 0", fontRecord("f", {{"Height", 0}}, file), "unsupported font height"},
        {"height -5", fontRecord("f", {{"Height", -5}}, file), "unsupported font height"},
        {"height 100000", fontRecord("f", {{"Height", 100000}}, file), "unsupported font height"},
        {"not a font", fontRecord("f", {{"Height", 12}}, "not a font file"),
         "FT_New_Face failed (there is probably a problem with your font file)"},
        {"no bytes", fontRecord("f", {{"Height", 12}}, ""),
         "FT_New_Face failed (there is probably a problem with your font file)"},
    };
    for (const auto& [label, record, message] : cases) {
        try {
            readFont(record);
            ADD_FAILURE() << label << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message) << label;
        }
    }
    EXPECT_TRUE(Rend::FontLibrary::instance().getFonts().empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // A font that was never made has no widths to look up.
    Core::Ref<Rend::Font> unmade(new Rend::Font());
    EXPECT_THROW(unmade->getCharWidth('a'), std::runtime_error);
}

} // namespace
