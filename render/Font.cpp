#include "render/Font.h"

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <algorithm>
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

struct FreeTypeGlyph {
    FT_Glyph glyph = nullptr;
    ~FreeTypeGlyph() { FT_Done_Glyph(glyph); }
};

uint32_t powerOfTwoAtLeast(uint32_t n)
{
    uint32_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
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

void glyphTextureSettings()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

// Rasterises character c into its texture and display list; returns its
// advance width in pixels.
int32_t makeGlyph(FT_Face face, unsigned c, GLuint texture, GLuint list)
{
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT) != 0)
        throw std::runtime_error("FT_Load_Glyph failed");
    FreeTypeGlyph glyph;
    if (FT_Get_Glyph(face->glyph, &glyph.glyph) != 0)
        throw std::runtime_error("FT_Get_Glyph failed");
    if (FT_Glyph_To_Bitmap(&glyph.glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0 ||
        glyph.glyph->format != FT_GLYPH_FORMAT_BITMAP)
        throw std::runtime_error("FT_Glyph_To_Bitmap failed");
    const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph.glyph);
    const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
    const uint32_t w = bitmap.width;
    const uint32_t r = bitmap.rows;
    const uint32_t tw = powerOfTwoAtLeast(w);
    const uint32_t th = powerOfTwoAtLeast(r);

    // Luminance and alpha both carry the coverage; the padding is empty.
    std::vector<uint8_t> pixels(size_t(tw) * th * 2, 0);
    for (uint32_t y = 0; y < r; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t value = coverage(bitmap, x, y);
            pixels[2 * (size_t(y) * tw + x)] = value;
            pixels[2 * (size_t(y) * tw + x) + 1] = value;
        }

    glBindTexture(GL_TEXTURE_2D, texture);
    glyphTextureSettings();
    // Rows of one texel are two bytes: upload tightly packed.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(tw), GLsizei(th), 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glPopClientAttrib();

    const float left = static_cast<float>(bitmapGlyph->left);
    const float top = static_cast<float>(bitmapGlyph->top);
    const float s = static_cast<float>(w) / static_cast<float>(tw);
    const float t = static_cast<float>(r) / static_cast<float>(th);
    const int32_t advance = static_cast<int32_t>(face->glyph->advance.x >> 6);

    glNewList(list, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, texture);
    glyphTextureSettings();
    glPushMatrix();
    glTranslatef(left, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, -top);
    glTexCoord2f(0.0f, t);
    glVertex2f(0.0f, static_cast<float>(r) - top);
    glTexCoord2f(s, t);
    glVertex2f(static_cast<float>(w), static_cast<float>(r) - top);
    glTexCoord2f(s, 0.0f);
    glVertex2f(static_cast<float>(w), -top);
    glEnd();
    glPopMatrix();
    glTranslatef(static_cast<float>(advance), 0.0f, 0.0f);
    glEndList();
    return advance;
}

// One line of text from (x, y) on: each run of characters that have glyphs
// in one call of their lists. A glyph's list moves on by its advance, so the
// bytes without a glyph between runs take no room.
void drawLine(float x, float y, std::string_view line)
{
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    while (!line.empty()) {
        const auto glyphs = std::find_if(line.begin(), line.end(),
            [](char ch) { return static_cast<unsigned char>(ch) >= Font::kGlyphCount; });
        const auto length = static_cast<size_t>(glyphs - line.begin());
        if (length > 0)
            glCallLists(static_cast<GLsizei>(length), GL_UNSIGNED_BYTE, line.data());
        line.remove_prefix(std::min(length + 1, line.size()));
    }
    glPopMatrix();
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

    listBase = glGenLists(kGlyphCount);
    glGenTextures(kGlyphCount, textures.data());
    for (unsigned c = 0; c < kGlyphCount; ++c)
        widths.push_back(makeGlyph(face.face, c, textures[c], listBase + c));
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

void Font::draw(float x, float y, std::string_view text) const
{
    // Without display lists the list base would name someone else's lists.
    if (listBase == 0)
        return;
    const float lineStep = lineHeight / 0.63f;
    for (int lineIndex = 0;; ++lineIndex) {
        const size_t end = std::min(text.find('\n'), text.size());
        drawLine(x, y + static_cast<float>(lineIndex) * lineStep, text.substr(0, end));
        if (end == text.size())
            return;
        text.remove_prefix(end + 1);
    }
}

void Font::draw(float x, float y, const char* text) const
{
    if (text)
        draw(x, y, std::string_view(text));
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
    const auto lineHeightPixels = static_cast<int32_t>(lineHeight);
    int32_t extraHeight = 0;
    int32_t lineWidth = 0;
    int32_t widest = 0;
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
    width = std::max(widest, lineWidth);
    height = lineHeightPixels + extraHeight;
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
