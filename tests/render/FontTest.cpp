// Fonts made from a real font file (DejaVu Sans), checked against FreeType
// itself: advances, glyph texture sizes, and drawn text against FreeType's
// own bitmaps of the same glyphs composited in the test. Copies of the file
// with a smaller unitsPerEm make every glyph larger at the same height.
#include "GLChecks.h"
#include "core/CoreCreators.h"
#include "core/ObjectIO.h"
#include "render/Font.h"
#include "render/FontLibrary.h"
#include "render/FontResource.h"
#include "render/RendCreators.h"
#include "render/TextureStorage.h"
#include "support/ByteWriter.h"
#include "support/RendererHarness.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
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

// The font file with the unitsPerEm of its "head" table replaced: a
// big-endian u16 at offset 18 of the table, found through the table
// directory (numTables at offset 4, then records of tag, checksum, offset
// and length from offset 12).
std::string withUnitsPerEm(std::string file, uint16_t unitsPerEm)
{
    const auto u16 = [&](size_t at) { return uint32_t(uint8_t(file.at(at))) << 8 | uint8_t(file.at(at + 1)); };
    const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    for (uint32_t table = 0; table < u16(4); ++table) {
        const size_t record = 12 + 16 * size_t(table);
        if (file.compare(record, 4, "head") == 0) {
            const size_t at = u32(record + 8) + 18;
            file.at(at) = char(unitsPerEm >> 8);
            file.at(at + 1) = char(unitsPerEm & 0xFF);
            return file;
        }
    }
    ADD_FAILURE() << "no head table";
    return file;
}

// The process's peak resident bytes since the last resetPeakResident.
uint64_t peakResident()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoull(line.substr(6)) * 1024;
    ADD_FAILURE() << "no VmHWM in /proc/self/status";
    return 0;
}

// How far the peak resident bytes rise above the resident bytes while f runs.
template <class F>
uint64_t peakGrowth(F&& f)
{
    {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5" << std::flush; // the peak becomes the current
        EXPECT_TRUE(clear) << "cannot reset the peak resident size";
    }
    const uint64_t before = peakResident();
    f();
    return peakResident() - before;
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
    explicit Reference(int height, std::string file = fontFile()) : bytes(std::move(file))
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

    // Loads c; the slot holds its metrics and advance.
    FT_GlyphSlot load(unsigned c)
    {
        EXPECT_EQ(FT_Load_Char(face, c, FT_LOAD_DEFAULT), 0);
        return face->glyph;
    }

    // Renders c; the slot holds its bitmap, bearings and advance.
    FT_GlyphSlot glyph(unsigned c)
    {
        load(c);
        EXPECT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL), 0);
        return face->glyph;
    }

    // Whether the loaded glyph's box, in FreeType's metrics, is clearly
    // within `bound` pixels on each side, clearly beyond, or too near to say.
    enum class Fit { Within, Beyond, Unclear };
    static Fit fit(FT_GlyphSlot slot, int bound)
    {
        const long most = std::max(slot->metrics.width, slot->metrics.height);
        if (most > (bound + 2) * 64L)
            return Fit::Beyond;
        return most < (bound - 2) * 64L ? Fit::Within : Fit::Unclear;
    }

    // The window's red channel after drawing the text in white on black at
    // (x, y) in a y-down view: each glyph's coverage modulates the white and
    // is blended as source alpha, so a pixel takes a * a + (1 - a) * below.
    // Glyphs larger than `bound` pixels are left out, and advances are
    // clamped to 0 to `bound`.
    std::vector<float> composite(int x, int y, const std::string& text, int bound = INT_MAX / 128)
    {
        std::vector<float> image(size_t(kWidth) * kHeight, 0.0f);
        int pen = x;
        for (unsigned char c : text) {
            const Fit within = fit(load(c), bound);
            EXPECT_NE(within, Fit::Unclear) << "choose a text without '" << c << "'";
            const FT_GlyphSlot slot = within == Fit::Within ? glyph(c) : face->glyph;
            const int advance = int(std::clamp<long>(slot->advance.x >> 6, 0, bound));
            if (within != Fit::Within) {
                pen += advance;
                continue;
            }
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
            pen += advance;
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

    // Width and height of a glyph's texture as the driver has them.
    static std::pair<int, int> textureSides(const Rend::Font& font, unsigned c)
    {
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, font.getGlyphTexture(static_cast<uint8_t>(c)));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        return {w, h};
    }

    // The smallest powers of two holding a bitmap (1 x 1 for an empty one).
    static std::pair<int, int> fittingSides(const FT_Bitmap& bitmap)
    {
        const auto side = [](unsigned n) { return int(std::bit_ceil(std::max(n, 1u))); };
        return {side(bitmap.width), side(bitmap.rows)};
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
        EXPECT_EQ(textureSides(*font, c), fittingSides(slot->bitmap)) << c;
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

// unitsPerEm 512 instead of 2048 makes every glyph four times as large: at
// height 16 some stay within 64 pixels and some grow beyond. unitsPerEm 16
// makes them 128 times as large: at height 48 almost every glyph is
// thousands of pixels wide, far beyond 192.
struct ScaledFontCase {
    uint16_t unitsPerEm;
    int height;
    std::string text; // drawn; made of glyphs clearly within or beyond
    int leastWithin;  // glyphs 32 to 126 with an outline within the bound
    int leastBeyond;

    friend std::ostream& operator<<(std::ostream& out, const ScaledFontCase& c)
    {
        return out << "unitsPerEm " << c.unitsPerEm << ", height " << c.height;
    }
};

class ScaledFontTest : public FontTest, public ::testing::WithParamInterface<ScaledFontCase> {};

TEST_P(ScaledFontTest, GlyphsBeyondFourHeightsAreEmptyAndAdvancesClamped)
{
    const ScaledFontCase& p = GetParam();
    const std::string file = withUnitsPerEm(fontFile(), p.unitsPerEm);
    const auto resource = readFont(fontRecord("big.ttf", {{"Height", p.height}}, file));
    const Rend::Font& font = *resource->getFont();
    const int bound = 4 * p.height;
    const int boundSide = int(std::bit_ceil(unsigned(bound)));

    Reference reference(p.height, file);
    int within = 0, beyond = 0;
    for (unsigned c = 0; c < 128; ++c) {
        const FT_GlyphSlot slot = reference.load(c);
        EXPECT_EQ(font.getCharWidth(uint8_t(c)), std::clamp<long>(slot->advance.x >> 6, 0, bound)) << c;
        const auto sides = textureSides(font, c);
        EXPECT_LE(std::max(sides.first, sides.second), boundSide) << c;
        switch (Reference::fit(slot, bound)) {
        case Reference::Fit::Beyond:
            ++beyond;
            EXPECT_EQ(sides, std::make_pair(1, 1)) << c; // empty, as a space is
            break;
        case Reference::Fit::Within:
            within += c >= 32 && c < 127 && slot->outline.n_points > 0;
            EXPECT_EQ(sides, fittingSides(reference.glyph(c)->bitmap)) << c;
            break;
        case Reference::Fit::Unclear:
            break;
        }
    }
    EXPECT_GE(within, p.leastWithin);
    EXPECT_GE(beyond, p.leastBeyond);

    const auto pixels = drawn(font, [&] { font.draw(20.0f, 200.0f, p.text); });
    const auto expected = reference.composite(20, 200, p.text, bound);
    int mismatched = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        mismatched += std::abs(int(pixels[4 * i]) - int(std::lround(expected[i] * 255))) > 2;
    EXPECT_EQ(mismatched, 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(UnitsPerEm, ScaledFontTest,
    ::testing::Values(ScaledFontCase{512, 16, "KEV (W%) z0", 50, 15}, ScaledFontCase{16, 48, "Kelvar 0123", 0, 90}),
    [](const auto& info) { return "Units" + std::to_string(info.param.unitsPerEm); });

TEST_F(FontTest, AFontWhoseGlyphsBlowUpLoadsInNoMoreMemoryThanTheSaneFont)
{
    const std::string sane = fontFile();
    const std::string blown = withUnitsPerEm(sane, 16);
    // Peak resident bytes and GL storage taken while a font of height 48 loads.
    const auto load = [](const std::string& file) {
        const uint64_t storage = Rend::StorageBudget::used();
        uint64_t stored = 0;
        const uint64_t peak = peakGrowth([&] {
            const auto resource = readFont(fontRecord("sans.ttf", {{"Height", 48}}, file));
            stored = Rend::StorageBudget::used() - storage;
            Rend::FontLibrary::destroy();
        });
        return std::make_pair(peak, stored);
    };
    load(sane); // FreeType's and the driver's first-use costs
    const auto [sanePeak, saneStored] = load(sane);
    const auto [blownPeak, blownStored] = load(blown);
    EXPECT_LE(blownPeak, sanePeak + (uint64_t{16} << 20)) << "sane " << sanePeak;
    EXPECT_LE(blownStored, saneStored);
}

TEST_F(FontTest, MeasuresStopAtTheInt32Maximum)
{
    // Every advance of this font is clamped to 4 x 256 = 2^10 pixels.
    const auto resource = readFont(fontRecord("big.ttf", {{"Height", 256}}, withUnitsPerEm(fontFile(), 16)));
    const Rend::Font& font = *resource->getFont();
    ASSERT_EQ(font.getCharWidth('W'), 1024);
    int32_t width = 0, height = 0;
    font.measure(std::string(size_t{1} << 21, 'W'), width, height); // 2^31 pixels wide
    EXPECT_EQ(width, INT32_MAX);
    EXPECT_EQ(height, 256);
    font.measure(std::string(size_t{1} << 23, '\n'), width, height); // 2^31 + 256 pixels high
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, INT32_MAX);
}

TEST_F(FontTest, GlyphTexturesCountAgainstTheStorageBudgetAndRefusedOnesAreEmpty)
{
    const uint64_t before = Rend::StorageBudget::used();
    {
        const auto resource = readFont(fontRecord("sans.ttf", {{"Height", 16}}, fontFile()));
        uint64_t bytes = 0;
        for (unsigned c = 0; c < 128; ++c) {
            const auto [w, h] = textureSides(*resource->getFont(), c);
            bytes += uint64_t(w) * uint64_t(h) * 4; // RGBA
        }
        EXPECT_EQ(Rend::StorageBudget::used() - before, bytes);
        Rend::FontLibrary::destroy();
    }
    EXPECT_EQ(Rend::StorageBudget::used(), before); // given back with the font

    // With the budget spent, every glyph is built without a texture, and
    // the refusal is said once.
    Rend::StorageClaim rest;
    ASSERT_TRUE(rest.claimBytes("rest", Rend::StorageBudget::kLimit - before));
    ::testing::internal::CaptureStderr();
    const auto resource = readFont(fontRecord("sans.ttf", {{"Height", 16}}, fontFile()));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("GL storage of \"sans.ttf glyph 0\" not built", 0), 0u) << said;
    EXPECT_EQ(said.find("not built", said.find("not built") + 1), std::string::npos) << said;
    const Rend::Font& font = *resource->getFont();
    Reference reference(16);
    for (unsigned c = 0; c < 128; ++c) {
        EXPECT_EQ(textureSides(font, c), std::make_pair(0, 0)) << c;
        EXPECT_EQ(font.getCharWidth(uint8_t(c)), reference.load(c)->advance.x >> 6) << c;
    }
    const auto pixels = drawn(font, [&] { font.draw(20.0f, 40.0f, "Kelvar"); });
    EXPECT_EQ(pixels, std::vector<unsigned char>(pixels.size(), 0));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(FontTest, DrawsAtMostItsGlyphBudgetInReadingOrder)
{
    const auto resource = readFont(fontRecord("sans.ttf", {{"Height", 16}}, fontFile()));
    const Rend::Font& font = *resource->getFont();
    struct Case {
        std::string text;
        size_t budget;
        std::string shown; // what the budget leaves of the text
        size_t glyphs;
    };
    // Line breaks and bytes above 127 are no glyphs; a space is one.
    const std::vector<Case> cases = {
        {"ab\xC8\ncd\nef", 3, "ab\nc", 3},
        {"\n\n\xFF\xFEx yz", 2, "\n\nx ", 2},
        {"ab\ncd", 100, "ab\ncd", 4},
        {"abc", 0, "", 0},
    };
    for (const Case& c : cases) {
        size_t glyphs = 0;
        const auto pixels = drawn(font, [&] { glyphs = font.draw(20.0f, 40.0f, c.text, c.budget); });
        EXPECT_EQ(glyphs, c.glyphs) << c.text;
        EXPECT_EQ(pixels, drawn(font, [&] { font.draw(20.0f, 40.0f, c.shown); })) << c.text;
    }
    // Without a budget, or with a larger one, a draw stops at the screenful.
    const std::string dots(Rend::Font::kMaxGlyphsDrawn + 5, '.');
    size_t glyphs = 0;
    drawn(font, [&] { glyphs = font.draw(0.0f, 0.0f, dots); });
    EXPECT_EQ(glyphs, Rend::Font::kMaxGlyphsDrawn);
    drawn(font, [&] { glyphs = font.draw(0.0f, 0.0f, dots, SIZE_MAX); });
    EXPECT_EQ(glyphs, Rend::Font::kMaxGlyphsDrawn);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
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
