#pragma once
// A bitmap font rasterised once from a font file: one texture and one display
// list per character 0 to 127. Text is drawn between `begin` and `end` in a
// 2-D view whose y axis points down.
#include "core/Countable.h"
#include "core/Resource.h"
#include "render/TextureStorage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Rend {

class Font : public Core::Countable {
public:
    static constexpr int kGlyphCount = 128;
    // Largest height a font is made for: glyph textures grow with its square.
    static constexpr uint32_t kMaxHeight = 256;
    // A glyph whose box is wider or taller than this many heights is built
    // empty, and no advance is longer: the font file's metrics would
    // otherwise size the glyph bitmaps at will.
    static constexpr uint32_t kGlyphSideInHeights = 4;
    // Most glyphs one draw puts on the screen, the first in reading order:
    // a 1024 x 768 screen holds about 12 000 glyphs of 8 pixels.
    static constexpr size_t kMaxGlyphsDrawn = size_t{1} << 14;

    Font() = default;
    // Deletes the display lists and textures.
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Builds the glyphs from the resource's font file at `height` points and
    // 96 dots per inch, replacing earlier ones, and takes the resource's
    // name. Throws std::runtime_error when FreeType refuses the file or a
    // glyph, or for a height outside 1 to kMaxHeight. A glyph over the size
    // bound, or whose texture the storage gate refuses, is empty.
    void create(const Core::Resource& resource, uint32_t height);

    // Saves the GL state that drawing changes and sets up textured, blended,
    // alpha-tested drawing with this font's display lists.
    void begin() const;
    // Restores the saved state; depth testing and depth writes are left off.
    static void end();

    // Draws text with its first line's origin at (x, y); line breaks start
    // new lines. Bytes above 127 draw nothing. At most `maxGlyphs` glyphs,
    // and never more than kMaxGlyphsDrawn, are drawn, the first in reading
    // order (line breaks and bytes above 127 are no glyphs); returns the
    // number drawn.
    size_t draw(float x, float y, std::string_view text, size_t maxGlyphs = kMaxGlyphsDrawn) const;
    size_t draw(float x, float y, const char* text) const;
    // Draws the formatted text (at most 255 characters); a null format draws nothing.
    void printf(float x, float y, const char* format, ...) const __attribute__((format(printf, 4, 5)));

    // Widest line and total height of a text, lines counted at the line
    // height; each stops at the int32 maximum.
    void measure(const std::string& text, int32_t& width, int32_t& height) const;
    // Advance width of a character in pixels; 0 above 127.
    int32_t getCharWidth(uint8_t c) const;

    const std::string& getName() const { return name; }
    float getLineHeight() const { return lineHeight; }
    uint32_t getListBase() const { return listBase; }
    // GL texture of a character (0 when the font has none).
    uint32_t getGlyphTexture(uint8_t c) const { return c < kGlyphCount ? textures[c] : 0; }

private:
    void release();

    std::string name;
    std::array<uint32_t, kGlyphCount> textures{};
    std::array<StorageClaim, kGlyphCount> storage;
    uint32_t listBase = 0;
    float lineHeight = 0.0f;
    std::vector<int32_t> widths;
};

} // namespace Rend
