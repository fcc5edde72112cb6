// Writes the example demo: pictures drawn by this program, a font file and a
// piece of music, and a track that shows every effect built so far, stored
// through the system's own archive writing as a gzip-compressed archive.
//   make_demo <music.ogg> <font.ttf> <out demo.ppz>
#include "Pictures.h"
#include "core/CoreCreators.h"
#include "core/EnumVariable.h"
#include "core/FloatVariable.h"
#include "core/GzFileBuf.h"
#include "core/IntegerVariable.h"
#include "core/PPCFormat.h"
#include "core/Property.h"
#include "core/SEL.h"
#include "core/StringVariable.h"
#include "core/VectorVariable.h"
#include "effects/CopyTextureEffect.h"
#include "effects/EffectCreators.h"
#include "effects/ImageEffect.h"
#include "effects/RenderTargetEffect.h"
#include "effects/Sequence.h"
#include "effects/TextEffect.h"
#include "effects/Track.h"
#include "effects/TrackResource.h"
#include "image/ImageManager.h"
#include "image/ImageResource.h"
#include "image/PixelFormat.h"
#include "math/Envelope.h"
#include "math/MathCreators.h"
#include "render/FontResource.h"
#include "render/InternalTexture.h"
#include "render/PBuffer.h"
#include "render/PBufferTexture.h"
#include "render/RendCreators.h"
#include "render/RendResource.h"
#include "render/TextureImage.h"
#include "render/TextureLibrary.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using Core::Ref;

const char* const kFont = "DejaVuSans.ttf";
const float kLength = 12.0f; // seconds

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Ref<Core::Resource> withBytes(Ref<Core::Resource> resource, const std::string& name, const std::string& bytes)
{
    resource->setName(name);
    resource->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return resource;
}

// --- Parameters of the effects, set by key. ---

template <class V, class T>
void set(EFX::Node& node, const char* key, const T& value)
{
    auto variable = Core::dynamicCast<V>(node.find(key));
    if (!variable)
        throw std::logic_error(std::string("no parameter ") + key);
    variable->setValue(value);
}

void setFloat(EFX::Node& node, const char* key, float v) { set<Core::FloatVariable>(node, key, v); }
void setInt(EFX::Node& node, const char* key, int32_t v) { set<Core::IntegerVariable>(node, key, v); }
void setText(EFX::Node& node, const char* key, const std::string& v) { set<Core::StringVariable>(node, key, v); }
void setChoice(EFX::Node& node, const char* key, const std::string& v) { set<Core::EnumVariable>(node, key, v); }
void setVec2(EFX::Node& node, const char* key, float x, float y)
{
    set<Core::Vector2Variable>(node, key, Math::Vector2{x, y});
}
void setVec4(EFX::Node& node, const char* key, float x, float y, float z, float w)
{
    set<Core::Vector4Variable>(node, key, Math::Vector4{x, y, z, w});
}

// Adds an expression of time to a component of a variable (its value plus the expression).
template <class V>
void animate(EFX::Node& node, const char* key, const std::string& expression, size_t component = 0)
{
    Ref<Core::SEL> function(new Core::SEL);
    function->parse(expression);
    Core::dynamicCast<V>(node.find(key))->setFunction(function, component);
}

// A float that moves linearly through the given (time, value) keys.
void keyframes(EFX::Node& node, const char* key, std::initializer_list<std::pair<float, float>> keys)
{
    Ref<Math::Envelope> envelope(new Math::Envelope);
    for (const auto& [time, value] : keys)
        envelope->addKey(Math::Envelope::makeLinearKey(value, time));
    Core::dynamicCast<Core::FloatVariable>(node.find(key))->setEnvelope(envelope);
}

template <class T>
Ref<T> timed(Ref<T> node, float start, float end)
{
    node->setInterval({start, end});
    return node;
}

Ref<EFX::ImageEffect> image(const std::string& texture, float start, float end, float width, float height,
    const char* mode)
{
    auto effect = timed(Ref<EFX::ImageEffect>(new EFX::ImageEffect), start, end);
    setText(*effect, "Texture", texture);
    setInt(*effect, "Width", static_cast<int32_t>(width));
    setInt(*effect, "Height", static_cast<int32_t>(height));
    setChoice(*effect, "DrawMode", mode);
    return effect;
}

Ref<EFX::TextEffect> text(const std::string& words, float start, float end, float x, float y, float size)
{
    auto effect = timed(Ref<EFX::TextEffect>(new EFX::TextEffect), start, end);
    setText(*effect, "Font", kFont);
    setText(*effect, "Text", words);
    setVec2(*effect, "Position", x, y);
    setVec2(*effect, "Scale", size, size);
    setChoice(*effect, "DrawMode", "src");
    return effect;
}

Ref<EFX::RenderTargetEffect> target(const std::string& name, const char* mask, float start, float end)
{
    auto effect = timed(Ref<EFX::RenderTargetEffect>(new EFX::RenderTargetEffect), start, end);
    setText(*effect, "RenderTarget", name);
    setChoice(*effect, "ClearMask", mask);
    return effect;
}

Ref<EFX::Sequence> sequence(const std::string& name, float start, float end)
{
    auto node = timed(Ref<EFX::Sequence>(new EFX::Sequence), start, end);
    node->setName(name);
    return node;
}

// The show, 12 seconds: a sky behind everything; a turning ring with the
// title; a spinning board drawn into a render target and shown turning; the
// frame copied into a texture and drawn back in four draw modes.
Ref<EFX::Track> show()
{
    Ref<EFX::Track> track(new EFX::Track);
    track->setName("example");
    track->setInterval({0.0f, kLength});
    track->addChild(image("sky.png", 0.0f, kLength, 640.0f, 480.0f, "src"));

    auto intro = sequence("title", 0.0f, 4.0f);
    auto ring = image("ring.png", 0.0f, 4.0f, 300.0f, 300.0f, "additive");
    animate<Core::FloatVariable>(*ring, "Angle", "time * 90");
    intro->addChild(ring);
    auto title = text("Kelvar", 0.0f, 4.0f, 320.0f, 240.0f, 2.0f);
    animate<Core::Vector4Variable>(*title, "Color", "time / 2 - 1", 3); // fades in over two seconds
    keyframes(*title, "Angle", {{0.0f, -30.0f}, {2.0f, 0.0f}});          // and turns into place
    intro->addChild(title);
    track->addChild(intro);

    auto offscreen = sequence("render target", 4.0f, 8.0f);
    auto into = target("board", "color, depth", 4.0f, 8.0f);
    setVec4(*into, "Color", 0.1f, 0.1f, 0.3f, 1.0f);
    offscreen->addChild(into);
    auto board = image("tiles.png", 4.0f, 8.0f, 480.0f, 480.0f, "src");
    animate<Core::FloatVariable>(*board, "Angle", "time * 30");
    offscreen->addChild(board);
    offscreen->addChild(image("ring.png", 4.0f, 8.0f, 400.0f, 400.0f, "additive"));
    offscreen->addChild(target("screen", "(none)", 4.0f, 8.0f));
    auto shown = image("board", 4.0f, 8.0f, 360.0f, 360.0f, "src");
    animate<Core::FloatVariable>(*shown, "Angle", "0 - time * 20");
    offscreen->addChild(shown);
    offscreen->addChild(text("render targets", 4.0f, 8.0f, 320.0f, 440.0f, 1.0f));
    track->addChild(offscreen);

    auto copies = sequence("copies", 8.0f, kLength);
    auto big = image("ring.png", 8.0f, kLength, 420.0f, 420.0f, "additive");
    animate<Core::FloatVariable>(*big, "Angle", "time * 45");
    copies->addChild(big);
    auto copy = timed(Ref<EFX::CopyTextureEffect>(new EFX::CopyTextureEffect), 8.0f, kLength);
    setText(*copy, "Destination", "copy");
    copies->addChild(copy);
    const struct {
        const char* mode;
        float x, y;
    } corners[] = {{"screen", 120, 100}, {"multiply", 520, 100}, {"difference", 120, 380}, {"overlay", 520, 380}};
    for (const auto& c : corners) {
        auto quarter = image("copy", 8.0f, kLength, 200.0f, 200.0f, c.mode);
        setVec2(*quarter, "Position", c.x, c.y);
        animate<Core::FloatVariable>(*quarter, "Angle", "time * 20");
        copies->addChild(quarter);
    }
    copies->addChild(text("copies and draw modes", 8.0f, kLength, 320.0f, 240.0f, 1.0f));
    track->addChild(copies);
    return track;
}

// A render target as the archive stores it: its name and size. The running
// program makes the real one when it reads the texture.
class TargetRecord : public Rend::PBuffer {
public:
    TargetRecord(const std::string& n, int32_t size)
    {
        setName(n);
        create(size, size, 0);
    }
    void create(int32_t w, int32_t h, uint8_t m) override
    {
        width = w;
        height = h;
        mipmap = m;
    }
    void destroy() override {}
    void begin() override {}
    void end() override {}
    void bindTexture() override {}
    void unbindTexture() override {}
};

Ref<Core::Resource> picture(const std::string& name, const Example::Picture& p)
{
    Ref<Img::ImageResource> resource(new Img::ImageResource);
    Core::dynamicCast<Core::IntegerProperty>(resource->find("Format"))->setValue(p.alpha ? Img::RGBA : Img::RGB);
    withBytes(resource, name, Example::encodePNG(p));
    // Decoded here too, so that its texture can name the image.
    Rend::TextureLibrary::instance().add(
        Ref<Rend::Texture>(new Rend::TextureImage(Img::ImageManager::instance().load2D(resource, p.alpha ? Img::RGBA : Img::RGB))));
    return resource;
}

void make(const std::string& musicPath, const std::string& fontPath, const std::string& outPath)
{
    Core::registerCoreCreators();
    Math::registerCreators();
    EFX::registerCreators();
    Rend::registerCreators();

    Ref<Core::PPCFormat> archive(new Core::PPCFormat);
    archive->addEntry(withBytes(Ref<Core::Resource>(new Core::Resource), "music.ogg", readFile(musicPath)));

    Ref<Rend::FontResource> font(new Rend::FontResource);
    Core::dynamicCast<Core::IntegerProperty>(font->find("Height"))->setValue(24);
    archive->addEntry(withBytes(font, kFont, readFile(fontPath)));

    archive->addEntry(picture("sky.png", Example::sky(256)));
    archive->addEntry(picture("ring.png", Example::ring(256)));
    archive->addEntry(picture("tiles.png", Example::tiles(256, 8)));

    Ref<Rend::PBufferTexture> board(new Rend::PBufferTexture);
    board->setPBuffer(Ref<Rend::PBuffer>(new TargetRecord("board", 512)));
    Rend::TextureLibrary::instance().add(board);
    Ref<Rend::InternalTexture> copy(new Rend::InternalTexture);
    copy->setName("copy");
    copy->setSize(256, 256);
    Rend::TextureLibrary::instance().add(copy);
    archive->addEntry(Ref<Core::Resource>(new Rend::RendResource));

    Ref<EFX::TrackResource> track(new EFX::TrackResource);
    track->setTrack(show());
    archive->addEntry(track);

    Core::gzfilebuf file;
    if (!file.open(outPath.c_str(), std::ios::out | std::ios::binary))
        throw std::runtime_error("cannot write " + outPath);
    std::ostream out(&file);
    archive->write(out);
    out.flush();
    if (!out || !file.close())
        throw std::runtime_error("cannot write " + outPath);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_demo <music.ogg> <font.ttf> <out demo.ppz>\n");
        return 2;
    }
    try {
        make(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
