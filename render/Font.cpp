#include "render/Font.h"

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <stdexcept>

namespace Rend {

namespace {

// FreeType objects live only while a font is being built.
struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary()
    {
        if (FT_Init_FreeType(&library) != 0)
            throw std::runtime_error("FT_Init_FreeType failed");
    }
    ~FreeTypeLibrary() { FT_Done_FreeType(library); }
};

struct FreeTypeFace {
    FT_Face face = nullptr;
    FreeTypeFace(FT_Library library, const Core::Resource& resource)
    {
        if (FT_New_Memory_Face(library, resource.getData(), static_cast<FT_Long>(resource.getDataSize()), 0, &face) != 0)
            throw std::runtime_error("FT_New_Face failed (there is probably a problem with your font file)");
    }
    ~FreeTypeFace() { FT_Done_Face(face); }
};

// Whole pixels that a span from `low` to `high` (26.6 fixed point) touches.
int64_t pixelsSpanned(FT_Pos low, FT_Pos high)
{
    const int64_t first = low >> 6;
    const int64_t last = (high >> 6) + ((high & 63) != 0);
    return last - first;
}

// Whether the loaded glyph's box is at most `bound` pixels on each side, read
// before anything is rasterised: an outline's control box, or the size of an
// embedded bitmap loaded without its image. Other formats have no box.
bool boxFits(const FT_GlyphSlot slot, uint32_t bound)
{
    switch (slot->format) {
    case FT_GLYPH_FORMAT_OUTLINE: {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        return pixelsSpanned(box.xMin, box.xMax) <= bound && pixelsSpanned(box.yMin, box.yMax) <= bound;
    }
    case FT_GLYPH_FORMAT_BITMAP:
        return slot->bitmap.width <= bound && slot->bitmap.rows <= bound;
    default:
        return false;
    }
}

// Coverage of a bitmap pixel, 0 to 255; modes other than 8-bit grey and
// 1-bit mono give nothing.
uint8_t coverage(const FT_Bitmap& bitmap, uint32_t x, uint32_t y)
{
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    switch (bitmap.pixel_mode) {
    case FT_PIXEL_MODE_GRAY:
        return row[x];
    case FT_PIXEL_MODE_MONO:
        return (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
    default:
        return 0;
    }
}

// A glyph ready for GL: its bitmap's coverage as luminance and alpha in a
// texture of power-of-two sides (the padding empty), the bitmap's size and
// place, and the advance. An empty glyph has a 1 x 1 texture of nothing.
struct GlyphImage {
    std::vector<uint8_t> texels = std::vector<uint8_t>(2, 0);
    uint32_t width = 0;
    uint32_t rows = 0;
    uint32_t textureWidth = 1;
    uint32_t textureHeight = 1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t advance = 0;
};

void takeBitmap(GlyphImage& image, const FT_GlyphSlot slot)
{
    const FT_Bitmap& bitmap = slot->bitmap;
    image.width = bitmap.width;
    image.rows = bitmap.rows;
    image.textureWidth = std::bit_ceil(std::max(image.width, 1u));
    image.textureHeight = std::bit_ceil(std::max(image.rows, 1u));
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    image.texels.assign(size_t(image.textureWidth) * image.textureHeight * 2, 0);
    for (uint32_t y = 0; y < image.rows; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const size_t at = 2 * (size_t(y) * image.textureWidth + x);
            image.texels[at] = image.texels[at + 1] = coverage(bitmap, x, y);
        }
}

// Loads and rasterises character c. A glyph wider or taller than `bound`
// pixels stays empty, and its advance is clamped to 0 to `bound` pixels.
GlyphImage rasterise(FT_Face face, unsigned c, uint32_t bound)
{
    const FT_UInt index = FT_Get_Char_Index(face, c);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_BITMAP_METRICS_ONLY) != 0)
        throw std::runtime_error("FT_Load_Glyph failed");
    GlyphImage image;
    image.advance = static_cast<int32_t>(std::clamp<FT_Pos>(face->glyph->advance.x >> 6, 0, bound));
    if (!boxFits(face->glyph, bound))
        return image;
    // An embedded bitmap's image is loaded now that its size is known.
    if (face->glyph->format == FT_GLYPH_FORMAT_BITMAP && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0)
        throw std::runtime_error("FT_Load_Glyph failed");
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        throw std::runtime_error("FT_Render_Glyph failed");
    // The renderer may round a box on the bound outwards.
    if (boxFits(face->glyph, bound))
        takeBitmap(image, face->glyph);
    return image;
}

void glyphTextureSettings()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

// Gives the texture the glyph's texels when the storage gate takes them;
// false leaves it without storage.
bool upload(GLuint texture, StorageClaim& claim, const std::string& name, const GlyphImage& image)
{
    if (!claim.claim(name, GL_TEXTURE_2D, image.textureWidth, image.textureHeight, 1, 4, false))
        return false;
    glBindTexture(GL_TEXTURE_2D, texture);
    glyphTextureSettings();
    // Rows of one texel are two bytes: upload tightly packed.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(image.textureWidth), GLsizei(image.textureHeight), 0,
                 GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, image.texels.data());
    glPopClientAttrib();
    return true;
}

// The glyph's display list: its quad textured with `texture` (none for 0 or
// an empty bitmap), then a move by its advance.
void compileList(GLuint list, GLuint texture, const GlyphImage& image)
{
    const auto w = static_cast<float>(image.width);
    const auto r = static_cast<float>(image.rows);
    const float top = static_cast<float>(image.top);
    const float s = w / static_cast<float>(image.textureWidth);
    const float t = r / static_cast<float>(image.textureHeight);

    glNewList(list, GL_COMPILE);
    if (texture != 0 && image.width > 0 && image.rows > 0) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glyphTextureSettings();
        glPushMatrix();
        glTranslatef(static_cast<float>(image.left), 0.0f, 0.0f);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(0.0f, -top);
        glTexCoord2f(0.0f, t);
        glVertex2f(0.0f, r - top);
        glTexCoord2f(s, t);
        glVertex2f(w, r - top);
        glTexCoord2f(s, 0.0f);
        glVertex2f(w, -top);
        glEnd();
        glPopMatrix();
    }
    glTranslatef(static_cast<float>(image.advance), 0.0f, 0.0f);
    glEndList();
}

bool hasGlyph(char ch)
{
    return static_cast<unsigned char>(ch) < Font::kGlyphCount;
}

// One line of text from (x, y) on, at most `maxGlyphs` of its glyphs: each
// run of characters that have glyphs in one call of their lists. A glyph's
// list moves on by its advance, so the bytes without a glyph between runs
// take no room. A line without glyphs makes no GL call. Returns the glyphs
// drawn.
size_t drawLine(float x, float y, std::string_view line, size_t maxGlyphs)
{
    if (maxGlyphs == 0 || std::none_of(line.begin(), line.end(), hasGlyph))
        return 0;
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    size_t drawn = 0;
    while (!line.empty() && drawn < maxGlyphs) {
        // The run, looked for no further than the glyphs left to draw.
        const auto end = line.begin() + static_cast<ptrdiff_t>(std::min(line.size(), maxGlyphs - drawn));
        const auto run = static_cast<size_t>(std::find_if_not(line.begin(), end, hasGlyph) - line.begin());
        if (run > 0)
            glCallLists(static_cast<GLsizei>(run), GL_UNSIGNED_BYTE, line.data());
        drawn += run;
        line.remove_prefix(std::min(run + 1, line.size()));
    }
    glPopMatrix();
    return drawn;
}

} // namespace

Font::~Font()
{
    release();
}

void Font::release()
{
    if (listBase != 0) {
        glDeleteLists(listBase, kGlyphCount);
        listBase = 0;
    }
    if (textures[0] != 0) {
        glDeleteTextures(kGlyphCount, textures.data());
        textures.fill(0);
    }
    for (StorageClaim& claim : storage)
        claim.release();
    widths.clear();
}

void Font::create(const Core::Resource& resource, uint32_t height)
{
    if (height == 0 || height > kMaxHeight)
        throw std::runtime_error("unsupported font height");
    release();
    lineHeight = static_cast<float>(height);

    FreeTypeLibrary library;
    FreeTypeFace face(library.library, resource);
    const FT_F26Dot6 size = static_cast<FT_F26Dot6>(height) * 64;
    FT_Set_Char_Size(face.face, size, size, 96, 96);

    const uint32_t bound = kGlyphSideInHeights * height;
    listBase = glGenLists(kGlyphCount);
    glGenTextures(kGlyphCount, textures.data());
    // Once the storage budget refuses a glyph, the later glyphs are not
    // offered to it either: the font's refusal is said once.
    bool refused = false;
    for (unsigned c = 0; c < kGlyphCount; ++c) {
        const GlyphImage image = rasterise(face.face, c, bound);
        const std::string glyphName = resource.getName() + " glyph " + std::to_string(c);
        const bool stored = !refused && upload(textures[c], storage[c], glyphName, image);
        refused = !stored;
        compileList(listBase + c, stored ? textures[c] : 0, image);
        widths.push_back(image.advance);
    }
    name = resource.getName();
}

void Font::begin() const
{
    glPushAttrib(GL_LIST_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TRANSFORM_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glListBase(listBase);
}

void Font::end()
{
    glPopAttrib();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

size_t Font::draw(float x, float y, std::string_view text, size_t maxGlyphs) const
{
    // Without display lists the list base would name someone else's lists.
    if (listBase == 0)
        return 0;
    maxGlyphs = std::min(maxGlyphs, kMaxGlyphsDrawn);
    const float lineStep = lineHeight / 0.63f;
    size_t drawn = 0;
    for (size_t lineIndex = 0; drawn < maxGlyphs; ++lineIndex) {
        const size_t end = std::min(text.find('\n'), text.size());
        drawn += drawLine(x, y + static_cast<float>(lineIndex) * lineStep, text.substr(0, end), maxGlyphs - drawn);
        if (end == text.size())
            break;
        text.remove_prefix(end + 1);
    }
    return drawn;
}

size_t Font::draw(float x, float y, const char* text) const
{
    return text ? draw(x, y, std::string_view(text)) : 0;
}

void Font::printf(float x, float y, const char* format, ...) const
{
    if (!format)
        return;
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    draw(x, y, buffer);
}

void Font::measure(const std::string& text, int32_t& width, int32_t& height) const
{
    const auto lineHeightPixels = static_cast<int64_t>(lineHeight);
    int64_t extraHeight = 0;
    int64_t lineWidth = 0;
    int64_t widest = 0;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '\n') {
            extraHeight += lineHeightPixels;
            widest = std::max(widest, lineWidth);
            lineWidth = 0;
        } else {
            lineWidth += getCharWidth(byte);
        }
    }
    // Sums of a text's bytes times at most 1024 pixels stay far below 2^63.
    const auto clamped = [](int64_t n) { return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)); };
    width = clamped(std::max(widest, lineWidth));
    height = clamped(lineHeightPixels + extraHeight);
}

int32_t Font::getCharWidth(uint8_t c) const
{
    if (widths.size() != kGlyphCount) {
        std::cout << "SIZE: " << widths.size() << " GLYPH:" << int(c) << " " << static_cast<char>(c) << std::endl;
        throw std::runtime_error("font width lookup error");
    }
    if (c >= kGlyphCount)
        return 0;
    return widths[c];
}

} // namespace Rend
