// Writes archives that a hostile author could make, each as demo.ppc in a
// directory of its own under the output directory, for bench/hostile/measure.
// Every show lasts ten minutes, without music.
//   plain             a 512 x 512 render target drawn into and shown, and a
//                     line of text: what kelvar takes for an ordinary show
//   target-mipmapped  a 16384 x 16384 render target with mipmaps, drawn into
//                     and shown every frame
//   targets-four      four 16384 x 16384 render targets without mipmaps, likewise
//   glyphs-48         DejaVu Sans with 16 units per em instead of 2048, its text
//                     at a height of 48 pixels
//   glyphs-16         the same font at 16 pixels
//   text-4mib         one text effect holding 2^22 glyphs
// Usage: make_hostile <DejaVuSans.ttf> <out-dir>
#include "core/StringVariable.h"
#include "effects/ImageEffect.h"
#include "effects/RenderTargetEffect.h"
#include "effects/TextEffect.h"
#include "effects/Track.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
using Core::Ref;
using namespace Example;

const char* const kFont = "DejaVuSans.ttf";
const float kLength = 600.0f;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The font file with the unitsPerEm of its head table (a big-endian u16
// 18 bytes into the table) set to `units`. Outlines keep their units, so
// every glyph grows by the old unitsPerEm over the new.
std::string withUnitsPerEm(std::string font, uint16_t units)
{
    auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(font.at(at))); };
    auto u16 = [&](size_t at) { return byte(at) << 8 | byte(at + 1); };
    auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    const uint32_t tables = u16(4);
    for (uint32_t i = 0; i < tables; ++i) {
        const size_t record = 12 + 16 * size_t{i};
        if (font.compare(record, 4, "head") != 0)
            continue;
        const size_t head = u32(record + 8);
        font.at(head + 18) = static_cast<char>(units >> 8);
        font.at(head + 19) = static_cast<char>(units & 0xFF);
        return font;
    }
    throw std::runtime_error("the font has no head table");
}

template <class T>
Ref<T> shown()
{
    Ref<T> node(new T);
    node->setInterval({0.0f, kLength});
    return node;
}

Ref<EFX::RenderTargetEffect> drawInto(const std::string& target, const char* mask)
{
    auto effect = shown<EFX::RenderTargetEffect>();
    setString(*effect, "RenderTarget", target);
    setChoice(*effect, "ClearMask", mask);
    return effect;
}

Ref<EFX::ImageEffect> fullScreen(const std::string& texture, const char* mode)
{
    auto effect = shown<EFX::ImageEffect>();
    setString(*effect, "Texture", texture);
    setInteger(*effect, "Width", 640);
    setInteger(*effect, "Height", 480);
    setChoice(*effect, "DrawMode", mode);
    animate<Core::FloatVariable>(*effect, "Angle", "time * 30");
    return effect;
}

Ref<EFX::TextEffect> text(const std::string& words)
{
    auto effect = shown<EFX::TextEffect>();
    setString(*effect, "Font", kFont);
    setString(*effect, "Text", words);
    setChoice(*effect, "DrawMode", "src");
    return effect;
}

// Square render targets of the size, each cleared and drawn over with the
// tiles every frame, then shown on the screen.
void addTargets(DemoBuilder& demo, EFX::Track& track, int count, int32_t size, bool mipmapped)
{
    demo.addPicture("tiles.png", tiles(64, 4));
    for (int i = 0; i < count; ++i) {
        const std::string name = "target" + std::to_string(i);
        demo.addRenderTarget(name, size, size, mipmapped ? 1 : 0);
        track.addChild(drawInto(name, "color, depth"));
        track.addChild(fullScreen("tiles.png", "src"));
        track.addChild(drawInto("screen", "(none)"));
        track.addChild(fullScreen(name, "additive"));
    }
}

// A text of 2^22 glyphs: words of the alphabet, repeated.
std::string fourMebibytesOfText()
{
    const std::string words = "the quick brown fox jumps over the lazy dog ";
    std::string text;
    text.reserve(size_t{1} << 22);
    while (text.size() < (size_t{1} << 22))
        text += words;
    text.resize(size_t{1} << 22);
    return text;
}

void writeArchive(const fs::path& dir, const std::function<void(DemoBuilder&, EFX::Track&)>& fill)
{
    DemoBuilder demo;
    auto track = shown<EFX::Track>();
    fill(demo, *track);
    demo.setTrack(track);
    fs::create_directories(dir);
    std::ofstream out(dir / "demo.ppc", std::ios::binary);
    demo.write(out);
    out.flush();
    if (!out)
        throw std::runtime_error("cannot write " + (dir / "demo.ppc").string());
}

void make(const std::string& fontPath, const fs::path& out)
{
    const std::string font = readFile(fontPath);
    const std::string hugeGlyphs = withUnitsPerEm(font, 16);
    writeArchive(out / "plain", [&](DemoBuilder& demo, EFX::Track& track) {
        addTargets(demo, track, 1, 512, false);
        demo.addFont(kFont, font, 24);
        track.addChild(text("an ordinary show"));
    });
    writeArchive(out / "target-mipmapped",
        [](DemoBuilder& demo, EFX::Track& track) { addTargets(demo, track, 1, 16384, true); });
    writeArchive(out / "targets-four",
        [](DemoBuilder& demo, EFX::Track& track) { addTargets(demo, track, 4, 16384, false); });
    for (const int32_t height : {48, 16})
        writeArchive(out / ("glyphs-" + std::to_string(height)), [&](DemoBuilder& demo, EFX::Track& track) {
            demo.addFont(kFont, hugeGlyphs, height);
            track.addChild(text("glyphs sized by the font"));
        });
    writeArchive(out / "text-4mib", [&](DemoBuilder& demo, EFX::Track& track) {
        demo.addFont(kFont, font, 24);
        track.addChild(text(fourMebibytesOfText()));
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_hostile <DejaVuSans.ttf> <out-dir>\n");
        return 2;
    }
    try {
        make(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_hostile: %s\n", e.what());
        return 1;
    }
    return 0;
}
