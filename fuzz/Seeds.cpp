// fuzz_seeds <dir>: writes a small seed corpus for the archive, expression,
// mesh, scenes and show targets into <dir>/<target>/, made with the
// program's own writers.
// Pictures already in <dir>/png/ join the archives as image resources.
#include "core/CreatorRegistry.h"
#include "core/PPCFormat.h"
#include "core/Property.h"
#include "examples/BlurPrograms.h"
#include "examples/DeformerRow.h"
#include "examples/DemoBuilder.h"
#include "examples/LightingPrograms.h"
#include "examples/MeshControllerRow.h"
#include "examples/MeshFiles.h"
#include "examples/Parameters.h"
#include "examples/Scenes.h"
#include "examples/StateSets.h"
#include "effects/BitmapExplosionEffect.h"
#include "effects/BlendEffect.h"
#include "effects/BlocksEffect.h"
#include "effects/BlurEffect.h"
#include "effects/BoxBlurEffect.h"
#include "effects/CopyTextureEffect.h"
#include "effects/CreationQuadsEffect.h"
#include "effects/CreationRaysEffect.h"
#include "effects/DeformerEffect.h"
#include "effects/DiffusionEffect.h"
#include "effects/DisplacementEffect.h"
#include "effects/DistortEffect.h"
#include "effects/DitherEffect.h"
#include "effects/FilterEffect.h"
#include "effects/GlowEffect.h"
#include "effects/ImageEffect.h"
#include "effects/KnifeExplosionEffect.h"
#include "effects/NoiseEffect.h"
#include "effects/PixelateEffect.h"
#include "effects/PosterizeEffect.h"
#include "effects/RadialBlurEffect.h"
#include "effects/RenderTargetEffect.h"
#include "effects/SceneEffect.h"
#include "effects/Sequence.h"
#include "effects/SpiralBlurEffect.h"
#include "effects/SplineBrushEffect.h"
#include "effects/TentacleEffect.h"
#include "effects/TextEffect.h"
#include "effects/TonemappingEffect.h"
#include "effects/TunnelEffect.h"
#include "fuzz/Entries.h"
#include "render/ShaderLibrary.h"
#include "render/TextureLibrary.h"
#include "scene/Billboard.h"
#include "scene/Camera.h"
#include "scene/Group.h"
#include "scene/Light.h"
#include "scene/MeshLibrary.h"
#include "scene/Model.h"
#include "scene/MorphController.h"
#include "scene/ParticleEmitters.h"
#include "scene/ParticleOperators.h"
#include "scene/Particles.h"
#include "scene/SceneLibrary.h"
#include "scene/SceneResource.h"
#include "scene/Switch.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void save(const fs::path& dir, const std::string& name, const std::string& bytes)
{
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << bytes;
}

std::string gzipped(const std::string& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size())) + 32;
    std::string out(size, '\0');
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string fileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string sampleArchive(const fs::path& pictures)
{
    Core::PPCFormat format;
    if (fs::exists(pictures))
        for (const auto& entry : fs::directory_iterator(pictures)) {
            const std::string bytes = fileBytes(entry.path());
            Core::Ref<Core::Resource> r = Core::dynamicCast<Core::Resource>(
                Core::CreatorRegistry::instance().create("ImageResource"));
            r->setName(entry.path().filename().string());
            r->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
            format.addEntry(r);
            break;
        }
    const char* names[] = {"logo.png", "track.efx", "music.ogg"};
    for (const char* name : names) {
        Core::Ref<Core::Resource> r(new Core::Resource);
        r->setName(name);
        r->add(Core::Ref<Core::Property>(new Core::StringProperty("Type", "png")));
        r->add(Core::Ref<Core::Property>(new Core::IntegerProperty("Height", 12)));
        r->setData(name, 5);
        format.addEntry(r);
    }
    std::ostringstream out;
    format.write(out);
    return out.str();
}

template <class T>
Core::Ref<T> timed(float start, float end)
{
    Core::Ref<T> node(new T);
    node->setInterval({start, end});
    return node;
}

template <class T, class Base>
Core::Ref<Base> made(const std::string& name)
{
    Core::Ref<Base> node(new T);
    node->setName(name);
    return node;
}

// Adds to the track the texture drawn into the render target and the
// return to the screen; gives the texture's image effect.
Core::Ref<EFX::ImageEffect> drawnInto(EFX::Track& track, const std::string& target, const std::string& texture)
{
    auto into = timed<EFX::RenderTargetEffect>(0.0f, 1.0f);
    Example::setString(*into, "RenderTarget", target);
    track.addChild(into);
    auto image = timed<EFX::ImageEffect>(0.0f, 1.0f);
    Example::setString(*image, "Texture", texture);
    track.addChild(image);
    auto back = timed<EFX::RenderTargetEffect>(0.0f, 1.0f);
    Example::setString(*back, "RenderTarget", "screen");
    track.addChild(back);
    return image;
}

// A small demo: two pictures, a render target and an internal texture; a
// track that draws into the target, copies the frame and draws text.
std::string sampleShow()
{
    using namespace Example;
    DemoBuilder demo;
    demo.addPicture("tiles.png", tiles(16, 4));
    demo.addPicture("ring.png", ring(16));
    demo.addRenderTarget("board", 32, 32);
    demo.addInternalTexture("copy", 16, 16);

    auto track = timed<EFX::Track>(0.0f, 1.0f);
    auto tile = drawnInto(*track, "board", "tiles.png");
    animate<Core::FloatVariable>(*tile, "Angle", "time * 90");
    auto shown = timed<EFX::ImageEffect>(0.0f, 1.0f);
    setString(*shown, "Texture", "board");
    setChoice(*shown, "DrawMode", "additive");
    track->addChild(shown);
    auto copy = timed<EFX::CopyTextureEffect>(0.0f, 1.0f);
    setString(*copy, "Destination", "copy");
    track->addChild(copy);
    auto words = timed<EFX::TextEffect>(0.0f, 1.0f);
    setString(*words, "Text", "fuzz");
    track->addChild(words);
    demo.setTrack(track);
    return demo.bytes();
}

// Small GLSL and ARB programs under the stems, each sampling its picture
// and taking its colour.
void addSmallPrograms(Example::DemoBuilder& demo, std::initializer_list<const char*> stems)
{
    const std::string glsl = "#vertexprogram\nvoid main() { gl_Position = ftransform(); gl_TexCoord[0] = gl_MultiTexCoord0; }\n"
                             "#fragmentprogram\nuniform sampler2D Texture;\nuniform vec4 Color;\n"
                             "void main() { gl_FragColor = texture2D(Texture, gl_TexCoord[0].st) * Color; }\n";
    const std::string arb = "!!ARBfp1.0\nTEMP c;\nTEX c, fragment.texcoord[0], texture[0], 2D;\n"
                            "MUL result.color, c, program.local[0];\nEND\n";
    for (const char* stem : stems) {
        demo.addGLSLProgram(std::string(stem) + ".glsl", glsl);
        demo.addFragmentProgram(std::string(stem) + ".fp", arb);
    }
}

// A frame copied into a texture, then effects drawn from it and from pictures.
struct ShaderShow {
    Example::DemoBuilder demo;
    Core::Ref<EFX::Track> track = timed<EFX::Track>(0.0f, 1.0f);

    ShaderShow()
    {
        demo.addPicture("tiles.png", Example::tiles(16, 4));
        demo.addPicture("bayer.png", Example::bayer());
        demo.addInternalTexture("copy", 16, 16);
        auto copy = timed<EFX::CopyTextureEffect>(0.0f, 1.0f);
        Example::setString(*copy, "Destination", "copy");
        track->addChild(copy);
    }

    // An effect of kind T active from the start on the texture.
    template <class T>
    Core::Ref<T> add(const char* texture)
    {
        auto effect = timed<T>(0.0f, 1.0f);
        Example::setString(*effect, "Texture", texture);
        track->addChild(effect);
        return effect;
    }

    std::string bytes()
    {
        demo.setTrack(track);
        return demo.bytes();
    }
};

// The filter "emboss.glsl", which reads its texel size, and the blender
// "screen.glsl", which samples both its textures.
void addFilterPrograms(Example::DemoBuilder& demo)
{
    demo.addGLSLProgram("emboss.glsl", "#vertexprogram\nvoid main() { gl_Position = ftransform(); }\n"
                                       "#fragmentprogram\nuniform vec2 TexelSize;\n"
                                       "void main() { gl_FragColor = vec4(TexelSize, 0.0, 1.0); }\n");
    demo.addGLSLProgram("screen.glsl", "#vertexprogram\nvoid main() { gl_Position = ftransform(); }\n"
                                       "#fragmentprogram\nuniform sampler2D Texture0;\nuniform sampler2D Texture1;\n"
                                       "void main() { gl_FragColor = texture2D(Texture0, vec2(0.5)) + "
                                       "texture2D(Texture1, vec2(0.5)); }\n");
}

// Every shader effect and the noise active at the start, with programs under
// their stems (GLSL and ARB), a named filter and blender, and sizes, levels
// and draw modes at their edges.
std::string sampleShaders()
{
    using namespace Example;
    ShaderShow show;
    addSmallPrograms(show.demo, {"tonemapping", "pixelate", "posterize", "displacement", "dither_ordered"});
    addFilterPrograms(show.demo);
    show.add<EFX::TonemappingEffect>("copy");
    setFloat(*show.add<EFX::PixelateEffect>("tiles.png"), "PixelateSize", 0.0f);
    auto posterize = show.add<EFX::PosterizeEffect>("copy");
    setFloat(*posterize, "PosterizeLevel", -3.0f);
    setChoice(*posterize, "DrawMode", "screen");
    auto displacement = show.add<EFX::DisplacementEffect>("tiles.png");
    setString(*displacement, "Displacement Map", "copy");
    setFloat(*displacement, "Width", 0.0f);
    auto filter = show.add<EFX::FilterEffect>("copy");
    setString(*filter, "Filter", "emboss.glsl");
    setFloat(*filter, "Height", 0.0f);
    setInteger(*filter, "Rect. Width", -101);
    auto blend = timed<EFX::BlendEffect>(0.0f, 1.0f);
    setString(*blend, "Base", "copy");
    setString(*blend, "Decal", "copy");
    setString(*blend, "Blender", "screen.glsl");
    show.track->addChild(blend);
    auto noise = timed<EFX::NoiseEffect>(0.0f, 1.0f);
    setString(*noise, "Noise", "copy");
    setVector2(*noise, "Offset", 3.0f, -7.0f);
    show.track->addChild(noise);
    auto dither = show.add<EFX::DitherEffect>("copy");
    setString(*dither, "Pattern 1", "bayer.png");
    setChoice(*dither, "Dither", "Ordered");
    return show.bytes();
}

// The four dithers active at the start, with programs under their stems.
std::string sampleDithers()
{
    using namespace Example;
    ShaderShow show;
    addSmallPrograms(show.demo, {"dither_average", "dither_ordered", "dither_random", "dither_awp"});
    for (const char* mode : {"Average", "Ordered", "Random", "AWP"}) {
        auto dither = show.add<EFX::DitherEffect>("copy");
        setString(*dither, "Pattern 1", "bayer.png");
        setString(*dither, "Pattern 2", "tiles.png");
        setFloat(*dither, "Treshold", -1.0f);
        setChoice(*dither, "Dither", mode);
    }
    return show.bytes();
}

// A small picture exploded into sprites, cut by knives and painted over by
// a brush whose stroke began a second before the track. With `bad`, values
// out of every range: not numbers, infinite, negative, of another kind.
std::string sampleBreakUp(bool bad)
{
    using namespace Example;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    DemoBuilder demo;
    demo.addPicture("tiles.png", tiles(8, 2));
    demo.addPicture("ring.png", ring(8));

    auto track = timed<EFX::Track>(1.0f, 2.0f);
    auto burst = timed<EFX::BitmapExplosionEffect>(1.0f, 2.0f);
    setString(*burst, "Texture", "tiles.png");
    setString(*burst, "Particle", "ring.png");
    setFloat(*burst, "Explode", bad ? nan : 0.5f);
    setFloat(*burst, "Angle", bad ? inf : 30.0f);
    track->addChild(burst);
    auto cut = timed<EFX::KnifeExplosionEffect>(1.0f, 2.0f);
    setString(*cut, "Texture", "tiles.png");
    setInteger(*cut, "Knives", bad ? -3 : 6);
    setFloat(*cut, "Randomness", bad ? inf : 0.2f);
    setFloat(*cut, "Gravity", bad ? nan : 1.0f);
    setFloat(*cut, "Outline", bad ? 0.0f : 2.0f);
    setFloat(*cut, "Explode", 0.3f);
    track->addChild(cut);
    auto brush = timed<EFX::SplineBrushEffect>(0.0f, 2.0f);
    setString(*brush, "Texture", "tiles.png");
    setString(*brush, "Brush", "ring.png");
    setFloat(*brush, "Segments", bad ? nan : 16.0f);
    setFloat(*brush, "BrushSize", bad ? -10.0f : 20.0f);
    animate<Core::Vector2Variable>(*brush, "Position", "time * 100");
    if (bad) {
        Core::Ref<Core::FloatVariable> position(new Core::FloatVariable);
        position->setName("Position");
        brush->add(position);
    }
    track->addChild(brush);
    demo.setTrack(track);
    return demo.bytes();
}

// A tunnel and two tentacles active at the track's start on a small
// texture, with odd values; the second tentacle starts earlier, so the first
// frame solves its chain without laying it out again.
std::string sampleTunnelAndTentacle()
{
    using namespace Example;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    DemoBuilder demo;
    demo.addPicture("tiles.png", tiles(8, 2));

    auto track = timed<EFX::Track>(0.0f, 1.0f);
    auto tube = timed<EFX::TunnelEffect>(0.0f, 1.0f);
    setString(*tube, "Texture", "tiles.png");
    setInteger(*tube, "Rows", 5);
    setInteger(*tube, "Cols", 7);
    setFloat(*tube, "Length", -20.0f);
    setFloat(*tube, "Speed", inf);
    setFloat(*tube, "Frequency X", nan);
    setChoice(*tube, "DrawMode", "screen");
    track->addChild(tube);
    auto still = timed<EFX::TunnelEffect>(0.0f, 1.0f);
    setString(*still, "Texture", "tiles.png");
    setInteger(*still, "Rows", 8);
    setInteger(*still, "Cols", 8);
    setChoice(*still, "DrawMode", "additive");
    track->addChild(still);

    auto laid = timed<EFX::TentacleEffect>(0.0f, 1.0f);
    setString(*laid, "Texture", "tiles.png");
    setInteger(*laid, "Num. Joints", 12);
    setVector2(*laid, "Effector", nan, 40.0f);
    setFloat(*laid, "Max. Change", inf);
    setFloat(*laid, "Min. Angle", 0.5f);
    setFloat(*laid, "Max. Angle", -0.5f);
    track->addChild(laid);
    auto solving = timed<EFX::TentacleEffect>(-1.0f, 1.0f);
    setString(*solving, "Texture", "tiles.png");
    setInteger(*solving, "Num. Joints", 5);
    setInteger(*solving, "Num. Iterations", 300);
    setVector2(*solving, "Effector", 10.0f, 10.0f);
    setChoice(*solving, "DrawMode", "overlay");
    track->addChild(solving);
    demo.setTrack(track);
    return demo.bytes();
}

// The generative effects active at the track's start, with values at their
// edges: line widths of 0, a huge randomness, a duration below the floor, a
// NaN angle and a grid with a negative row count.
std::string sampleGenerative()
{
    using namespace Example;
    DemoBuilder demo;
    demo.addPicture("tiles.png", tiles(16, 4));
    auto track = timed<EFX::Track>(0.0f, 1.0f);
    auto rays = timed<EFX::CreationRaysEffect>(0.0f, 1.0f);
    setString(*rays, "Texture", "tiles.png");
    setFloat(*rays, "Frequency", 50.0f);
    setFloat(*rays, "LineSize", 0.0f);
    setFloat(*rays, "Randomness", 1e30f);
    track->addChild(rays);
    auto squares = timed<EFX::CreationQuadsEffect>(0.0f, 1.0f);
    setString(*squares, "Texture", "tiles.png");
    setFloat(*squares, "Duration", -1.0f);
    setChoice(*squares, "DrawMode", "screen");
    track->addChild(squares);
    auto grid = timed<EFX::BlocksEffect>(0.0f, 1.0f);
    setString(*grid, "Texture", "tiles.png");
    setInteger(*grid, "Rows", 4);
    setInteger(*grid, "Cols", 6);
    setFloat(*grid, "Closure", 0.5f);
    setFloat(*grid, "Outline", 0.0f);
    setFloat(*grid, "Angle", std::numeric_limits<float>::quiet_NaN());
    track->addChild(grid);
    auto flat = timed<EFX::BlocksEffect>(0.0f, 1.0f);
    setInteger(*flat, "Rows", -3);
    setChoice(*flat, "DrawMode", "overlay");
    track->addChild(flat);
    demo.setTrack(track);
    return demo.bytes();
}

// The five blurs active at the track's start, their sources filled by a
// render target and a copy texture effect, with the blur and glow programs
// in GLSL and ARB. With `edges`, values at their edges instead: a Radius of
// 2^31 - 1, NaN and infinite Twist, Center and Origin, Iterations far over
// the limit, a destination larger than the window, one of size 0, a render
// target as destination, and a source that is its own destination.
std::string sampleBlurs(bool edges)
{
    using namespace Example;
    DemoBuilder demo;
    demo.addPicture("tiles.png", tiles(16, 4));
    demo.addRenderTarget("board", 32, 32);
    demo.addInternalTexture("copy", 32, 32);
    demo.addInternalTexture("soft", 32, 32);
    demo.addInternalTexture("big", 256, 200);
    demo.addInternalTexture("empty", 0, 0);
    addBlurPrograms(demo);

    auto track = timed<EFX::Track>(0.0f, 1.0f);
    drawnInto(*track, "board", "tiles.png");
    auto copy = timed<EFX::CopyTextureEffect>(0.0f, 1.0f);
    setString(*copy, "Destination", "copy");
    track->addChild(copy);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto blur = [&](Core::Ref<EFX::Node> effect, const char* source, const char* destination) {
        effect->setInterval({0.0f, 1.0f});
        setString(*effect, "Source", source);
        setString(*effect, "Destination", destination);
        track->addChild(effect);
        return effect;
    };
    auto box = blur(Core::Ref<EFX::Node>(new EFX::BoxBlurEffect), "board", edges ? "big" : "soft");
    setInteger(*box, "Radius", edges ? std::numeric_limits<int32_t>::max() : 4);
    auto radial = blur(Core::Ref<EFX::Node>(new EFX::RadialBlurEffect), "copy", edges ? "copy" : "soft");
    setVector2(*radial, "Center", edges ? nan : 0.4f, edges ? inf : 0.6f);
    auto spiral = blur(Core::Ref<EFX::Node>(new EFX::SpiralBlurEffect), "board", edges ? "empty" : "soft");
    setFloat(*spiral, "Twist", edges ? nan : 45.0f);
    setVector2(*spiral, "Origin", edges ? -inf : 0.3f, edges ? 1e30f : 0.3f);
    auto soft = blur(Core::Ref<EFX::Node>(new EFX::BlurEffect), "copy", edges ? "board" : "soft");
    setInteger(*soft, "Iterations", edges ? 100 : 2);
    auto glow = blur(Core::Ref<EFX::Node>(new EFX::GlowEffect), edges ? "big" : "board", edges ? "big" : "soft");
    setInteger(*glow, "Iterations", edges ? std::numeric_limits<int32_t>::max() : 1);
    setVector4(*glow, "Color", 0.2f, 0.1f, edges ? nan : 0.0f, 1.0f);
    auto shown = timed<EFX::ImageEffect>(0.0f, 1.0f);
    setString(*shown, "Texture", "soft");
    track->addChild(shown);
    demo.setTrack(track);
    return demo.bytes();
}

// A texture record: "internal", "depth" or "target" of the size, or a picture
// of one of the image types ("1D", "2D", "3D", "CubeMap") of the size; and
// its filter mode.
struct TextureRecord {
    std::string kind;
    int32_t width = 0;
    int32_t height = 0;
    int32_t filter = 1;
};

// Every texture kind at a small size. 3-D and cube-map pictures decode to
// nothing, and reading a cube map fails.
const std::vector<TextureRecord> kTextureKinds = {
    {"internal", 16, 16, 1}, {"depth", 32, 32, 1}, {"target", 32, 32, 3}, {"1D", 16, 1, 3},
    {"2D", 16, 16, 5}, {"3D", 8, 8, 1}, {"CubeMap", 8, 8, 3},
};

// The kinds of a size of their own at sizes past the driver's limits or the
// storage budget: the height of 536 871 168 once aborted inside the driver.
const std::vector<TextureRecord> kHostileTextures = {
    {"internal", 256, 536871168, 1}, {"depth", 65536, 65536, 1}, {"target", -32, 16385, 3},
    {"1D", 20000, 1, 1}, {"2D", 1, 17000, 2},
};

// Adds the texture, named after its kind ("<type>.png" for a picture), and
// gives the name. A render target asks for mipmaps when its filter samples
// them.
std::string addTexture(Example::DemoBuilder& demo, const TextureRecord& t)
{
    std::string name = t.kind;
    if (t.kind == "internal")
        demo.addInternalTexture(name, t.width, t.height);
    else if (t.kind == "depth")
        demo.addDepthTexture(name, t.width, t.height);
    else if (t.kind == "target")
        demo.addRenderTarget(name, t.width, t.height, Rend::Texture::mipmapped(t.filter) ? 1 : 0);
    else {
        name += ".png";
        const size_t bytes = static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 3;
        demo.addPicture(name, Example::Picture{t.width, t.height, false, std::vector<uint8_t>(bytes, 0x80)}, t.kind);
    }
    Rend::TextureLibrary::instance().find(name)->setFilter(t.filter);
    return name;
}

// The texture alone: the frame copied into it, a drawing of it into it as a
// render target and one on the screen.
std::string sampleTexture(const TextureRecord& record)
{
    Example::DemoBuilder demo;
    const std::string name = addTexture(demo, record);
    auto track = timed<EFX::Track>(0.0f, 1.0f);
    auto copy = timed<EFX::CopyTextureEffect>(0.0f, 1.0f);
    Example::setString(*copy, "Destination", name);
    track->addChild(copy);
    drawnInto(*track, name, name);
    auto shown = timed<EFX::ImageEffect>(0.0f, 1.0f);
    Example::setString(*shown, "Texture", name);
    track->addChild(shown);
    demo.setTrack(track);
    return demo.bytes();
}

// Every effect class but the track and the sequence that holds them.
const char* const kEffectClasses[] = {
    "ImageEffect", "TextEffect", "BoxBlurEffect", "CopyTextureEffect", "RadialBlurEffect", "SpiralBlurEffect",
    "DiffusionEffect", "CreationRaysEffect", "CreationQuadsEffect", "BlocksEffect", "DistortEffect",
    "BitmapExplosionEffect", "KnifeExplosionEffect", "SplineBrushEffect", "DeformerEffect", "TunnelEffect",
    "SceneEffect", "TentacleEffect", "BlurEffect", "GlowEffect", "DisplacementEffect", "TonemappingEffect",
    "PixelateEffect", "PosterizeEffect", "FilterEffect", "BlendEffect", "NoiseEffect", "DitherEffect",
    "RenderTargetEffect",
};

// A bitmap font from the X server's fonts, whose 20-pixel strike is the
// height of 15 points at 96 dots per inch.
constexpr const char* kFontPath = "/usr/share/fonts/X11/misc/10x20-ISO8859-1.pcf.gz";
constexpr int32_t kFontHeight = 15;

// A scene "stage": a billboard in the state set "look" over the texture, in
// front of a camera.
Core::Ref<SG::Scene> stage(Example::DemoBuilder& demo, const std::string& texture)
{
    Example::addTexturedStateSet(demo, "look", texture);
    auto root = made<SG::Group, SG::Node>("stage");
    auto board = made<SG::Billboard, SG::Billboard>("board");
    board->setSize(2.0f, 2.0f);
    board->setShader(Rend::ShaderLibrary::instance().find("look"));
    root->addChild(board);
    auto eye = made<SG::PerspectiveCamera, SG::PerspectiveCamera>("eye");
    eye->setPosition({0.0f, 0.0f, 5.0f});
    root->addChild(eye);
    Core::Ref<SG::Scene> scene(new SG::Scene);
    scene->setName("stage");
    scene->setRoot(root);
    scene->addCamera(eye, 0.0f);
    return scene;
}

// One effect of every class in a sequence, each texture field on the next
// texture of every kind at its small size (but the cube map, whose reading
// fails), the fields naming anything else on the demo's programs, font,
// scene, render target and a text.
std::string sampleEveryEffect()
{
    using namespace Example;
    DemoBuilder demo;
    std::vector<std::string> textures;
    for (const TextureRecord& t : kTextureKinds)
        if (t.kind != "CubeMap")
            textures.push_back(addTexture(demo, t));
    addSmallPrograms(demo, {"tonemapping", "pixelate", "posterize", "displacement", "dither_average",
                               "dither_ordered", "dither_random", "dither_awp"});
    addBlurPrograms(demo);
    addFilterPrograms(demo);
    const std::string font = fileBytes(kFontPath);
    if (font.empty())
        throw std::runtime_error(std::string("no font at ") + kFontPath);
    demo.addFont("10x20.pcf.gz", font, kFontHeight);
    demo.addScene(stage(demo, "2D.png"));
    const std::map<std::string, std::string> named = {{"Blender", "screen.glsl"}, {"Filter", "emboss.glsl"},
        {"Font", "10x20.pcf.gz"}, {"Scene", "stage"}, {"RenderTarget", "target"}, {"Text", "fuzz"}};

    auto all = timed<EFX::Sequence>(0.0f, 1.0f);
    size_t next = 0;
    for (const char* name : kEffectClasses) {
        auto effect = Core::dynamicCast<EFX::Node>(Core::CreatorRegistry::instance().create(name));
        effect->setInterval({0.0f, 1.0f});
        for (const auto& [key, variable] : effect->getVariables())
            if (auto field = Core::dynamicCast<Core::StringVariable>(variable)) {
                const auto other = named.find(key);
                field->setValue(other != named.end() ? other->second : textures[next++ % textures.size()]);
            }
        all->addChild(effect);
    }
    auto track = timed<EFX::Track>(0.0f, 1.0f);
    track->addChild(all);
    demo.setTrack(track);
    return demo.bytes();
}

Core::Ref<Core::Resource> typedResource(const std::string& className, const std::string& name,
                                        const std::string& text)
{
    auto r = Core::dynamicCast<Core::Resource>(Core::CreatorRegistry::instance().create(className));
    r->setName(name);
    r->setData(text.data(), static_cast<uint32_t>(text.size()));
    return r;
}

// GPU program sources as the archive holds them: a GLSL text with its two
// sections, a second one sharing the first's vertex shader, and ARB programs.
std::string samplePrograms()
{
    Core::PPCFormat format;
    format.addEntry(typedResource("GLSLResource", "tint.glsl",
                                  "#vertexprogram\nvoid main() { gl_TexCoord[0] = gl_MultiTexCoord0; "
                                  "gl_Position = ftransform(); }\n"
                                  "#fragmentprogram\nuniform sampler2D image; uniform float time;\n"
                                  "void main() { gl_FragColor = texture2D(image, gl_TexCoord[0].st) * sin(time); }\n"));
    format.addEntry(typedResource("GLSLResource", "shared.glsl",
                                  "#vertexprogram( tint.glsl)\n#fragmentprogram\n"
                                  "void main() { gl_FragColor = vec4(1.0); }\n"));
    format.addEntry(typedResource("FragmentProgramResource", "invert.fp",
                                  "!!ARBfp1.0\nTEMP c;\nTEX c, fragment.texcoord[0], texture[0], 2D;\n"
                                  "SUB result.color, program.local[0], c;\nEND\n"));
    format.addEntry(typedResource("VertexProgramResource", "pass.vp",
                                  "!!ARBvp1.0\nDP4 result.position.x, state.matrix.mvp.row[0], vertex.position;\n"
                                  "DP4 result.position.y, state.matrix.mvp.row[1], vertex.position;\n"
                                  "DP4 result.position.z, state.matrix.mvp.row[2], vertex.position;\n"
                                  "DP4 result.position.w, state.matrix.mvp.row[3], vertex.position;\n"
                                  "MOV result.texcoord[0], vertex.texcoord[0];\nEND\n"));
    std::ostringstream out;
    format.write(out);
    return out.str();
}

// Mesh files from the writers: the own format, and LightWave spheres with a
// texture map and seam, and with each projection.
void saveMeshes(const fs::path& root)
{
    save(root / "msh", "torus.msh", Example::mshFile(Example::torus(1.0f, 0.3f, 8, 6, "ring")));
    save(root / "msh", "empty.msh", Example::mshFile({}));
    save(root / "lwo", "mapped.lwo", Example::lwoSphere(5, 6, "globe", "uv"));
    for (int projection : {0, 1, 2, 3})
        save(root / "lwo", "projection" + std::to_string(projection) + ".lwo",
            Example::lwoSphere(3, 4, "globe", "", projection));
}

// Both mesh kinds in a show: the own format with buffers made at load and
// its edges, a LightWave object with tangents and buffers made at the first draw.
std::string sampleMeshes()
{
    Example::DemoBuilder demo;
    demo.addMesh("torus.msh", Example::mshFile(Example::torus(1.0f, 0.3f, 8, 6, "ring")), 0x5B);
    demo.addMesh("globe.lwo", Example::lwoSphere(5, 6, "globe", "uv"), 0x8F);
    demo.setTrack(timed<EFX::Track>(0.0f, 1.0f));
    return demo.bytes();
}

// Every emitter and operator kind that the example's sparks lack joins
// them, the emitters in burst mode with a few emissions owed.
void addParticleKinds(SG::Node& root)
{
    using Emitter = SG::ParticleEmitter;
    using Operator = SG::ParticleOperator;
    auto sparks = Core::dynamicCast<SG::Particles>(root.find("sparks"));
    float owed = 1.0f;
    for (const auto& e : {made<SG::BubbleEmitter, Emitter>("bubbles"), made<SG::NewtonEmitter, Emitter>("newton"),
             made<SG::RainEmitter, Emitter>("rain"), made<SG::SmokeEmitter, Emitter>("smoke"),
             made<SG::SphereEmitter, Emitter>("shell"), made<SG::BrownianEmitter, Emitter>("brown")}) {
        e->getProps().flags = SG::ParticleEmitterProps::Burst | SG::ParticleEmitterProps::Reuse;
        e->getProps().rate = owed;
        e->getProps().pending = owed++;
        root.addChild(e);
        sparks->addEmitter(e);
    }
    auto floor = made<SG::ReflectionPlane, SG::ReflectionPlane>("floor");
    floor->setFactor(1.5f);
    auto ball = made<SG::ReflectionSphere, SG::ReflectionSphere>("ball");
    ball->setFactor(0.5f);
    auto wall = made<SG::ReflectionMesh, SG::ReflectionMesh>("wall");
    wall->setMesh(SG::MeshLibrary::instance().find("torus.msh"));
    wall->setFactor(2.0f);
    auto wind = made<SG::Force, SG::Force>("wind");
    wind->setStrength(0.5f);
    for (const Core::Ref<Operator>& op : {Core::Ref<Operator>(floor), Core::Ref<Operator>(ball),
             Core::Ref<Operator>(wall), Core::Ref<Operator>(wind)}) {
        root.addChild(op);
        sparks->addOperator(op);
    }
}

// The texture grids at the track's start (1 s) on a small texture: a
// distort due for a re-jitter, a deformer whose interval starts earlier so
// that its events are active, a diffusion; `odd` gives them the values at
// the edges (empty and one-band grids, tiny and huge radii, infinite
// pressure, operators and types outside their lists).
std::string sampleGrids(bool odd)
{
    using namespace Example;
    DemoBuilder demo;
    demo.addPicture("tiles.png", tiles(16, 4));
    auto track = timed<EFX::Track>(1.0f, 2.0f);
    auto distort = timed<EFX::DistortEffect>(0.0f, 2.0f);
    setString(*distort, "Texture", "tiles.png");
    setInteger(*distort, "Rows", odd ? 0 : 6);
    setInteger(*distort, "Cols", odd ? -3 : 4);
    setFloat(*distort, "Distort", odd ? 1e30f : 0.1f);
    setFloat(*distort, "Frequency", odd ? -1.0f : 10.0f);
    track->addChild(distort);
    auto deformer = timed<EFX::DeformerEffect>(0.0f, 2.0f);
    setString(*deformer, "Texture", "tiles.png");
    setInteger(*deformer, "Rows", odd ? -1 : 5);
    setInteger(*deformer, "Cols", 7);
    setFloat(*deformer, "Segments", odd ? 300.0f : 4.0f);
    setFloat(*deformer, "Duration", 2.0f);
    setFloat(*deformer, "Randomness", 0.5f);
    setFloat(*deformer, "Radius", odd ? -1.0f : 0.4f);
    setFloat(*deformer, "Pressure", odd ? std::numeric_limits<float>::infinity() : 1.0f);
    animate<Core::Vector2Variable>(*deformer, "Position", "sin(time)", 0);
    setChoice(*deformer, "Operator", "twirl");
    if (odd) { // a stored list whose one item lies outside the operators
        Core::Ref<Core::EnumVariable> stored(new Core::EnumVariable);
        stored->addEnumerator("stored", 9);
        deformer->addVariable("Operator", stored, "deformer operation");
    }
    track->addChild(deformer);
    auto diffusion = timed<EFX::DiffusionEffect>(0.0f, 2.0f);
    setString(*diffusion, "Texture", "tiles.png");
    setInteger(*diffusion, "Resolution", odd ? 1 : 6);
    setChoice(*diffusion, "Type", odd ? "circle center" : "wobbly sinus");
    setVector2(*diffusion, "Scale", odd ? -1e20f : 0.5f, 2.0f);
    track->addChild(diffusion);
    demo.setTrack(track);
    return demo.bytes();
}

// The state sets that the example's scenes name, over small pictures: the
// surfaces "tiles" and "sky", the glows "glow" and "sprite".
void addSceneLooks(Example::DemoBuilder& demo)
{
    using namespace Example;
    demo.addPicture("tiles.png", tiles(8, 2));
    demo.addPicture("sky.png", sky(8));
    demo.addPicture("ring.png", ring(8));
    demo.addPicture("dot.png", dot(8));
    addTexturedStateSet(demo, "tiles", "tiles.png");
    addTexturedStateSet(demo, "sky", "sky.png");
    addGlowStateSet(demo, "glow", "ring.png");
    addGlowStateSet(demo, "sprite", "dot.png");
}

// A show whose scene list holds the example's scene, with every other node
// kind added, over its two meshes in the example's state sets, drawn through
// the orthographic camera; and that list alone, as the resource "scenes.sg"
// stores it after its class name.
struct SceneSeeds {
    std::string show;
    std::string list;
};

SceneSeeds sampleScenes()
{
    Example::DemoBuilder demo;
    addSceneLooks(demo);
    demo.addMesh("torus.msh", Example::mshFile(Example::torus(1.0f, 0.3f, 8, 6, "tiles")), 0x1B);
    demo.addMesh("globe.lwo", Example::lwoSphere(3, 4, "sky", "uv"), 0x0B);
    auto scene = Example::world();
    Core::Ref<SG::Node> root = scene->getRoot();
    Core::Ref<SG::Switch> choice(new SG::Switch);
    choice->addChild(Core::Ref<Core::Node>(new SG::Group));
    root->addChild(choice);
    root->addChild(Core::Ref<Core::Node>(new SG::SpotLight));
    root->addChild(Core::Ref<Core::Node>(new SG::ProjectiveLight));
    Core::Ref<SG::OrthographicCamera> top(new SG::OrthographicCamera);
    top->setName("top");
    root->addChild(top);
    scene->addCamera(top, 0.25f);
    addParticleKinds(*root);
    demo.addScene(scene);
    auto track = timed<EFX::Track>(0.0f, 1.0f);
    auto view = timed<EFX::SceneEffect>(0.0f, 1.0f);
    Example::setString(*view, "Scene", "world");
    Example::setFloat(*view, "Time Offset", 0.25f);
    track->addChild(view);
    demo.setTrack(track);
    SceneSeeds seeds;
    seeds.show = demo.bytes();
    std::ostringstream list;
    Core::Ref<SG::SceneResource>(new SG::SceneResource)->write(list);
    seeds.list = list.str();
    return seeds;
}

// A scene list of the one scene, as the resource "scenes.sg" stores it
// after its class name.
std::string sceneList(Core::Ref<SG::Scene> scene)
{
    SG::SceneLibrary& library = SG::SceneLibrary::instance();
    library.clear();
    library.add(scene);
    std::ostringstream out;
    Core::Ref<SG::SceneResource>(new SG::SceneResource)->write(out);
    library.clear();
    return out.str();
}

// The same for a plain scene named after its root.
std::string sceneList(Core::Ref<SG::Node> root)
{
    Core::Ref<SG::Scene> scene(new SG::Scene);
    scene->setName(root->getName());
    scene->setRoot(root);
    return sceneList(scene);
}

// The example's per-pixel lit scene "lab" with both rows on one small torus
// kept in client memory, which the demo holds as "small.msh".
Core::Ref<SG::Scene> smallLab(Example::DemoBuilder& demo)
{
    using namespace Example;
    demo.addMesh("small.msh", mshFile(torus(1.0f, 0.35f, 8, 6, "tiles")),
        SG::Mesh::Normals | SG::Mesh::TexCoords | SG::Mesh::ClientMemory);
    const auto small = [](const std::string&) { return SG::MeshLibrary::instance().find("small.msh"); };
    return lab(deformerRow(small), meshControllerRow(small));
}

// The example's 3-D part drawn at the track's start: its state sets, small
// meshes, the lighting programs, the scene "world" through its wide and its
// flying camera and the scene "lab" in each light's turn.
std::string sampleScenesDrawn()
{
    using namespace Example;
    DemoBuilder demo;
    addSceneLooks(demo);
    demo.addMesh("torus.msh", mshFile(torus(1.0f, 0.3f, 8, 6, "tiles")), 0x0B);
    demo.addMesh("globe.lwo", lwoSphere(3, 4, "sky", "", 2), 0x0B);
    demo.addScene(world());
    demo.addScene(smallLab(demo));
    addLightingPrograms(demo);
    auto track = timed<EFX::Track>(0.0f, 1.0f);
    const std::pair<const char*, float> views[] = {{"world", 0.0f}, {"world", 4.5f}, {"lab", 1.0f}, {"lab", 3.0f}, {"lab", 5.0f}};
    for (const auto& [scene, offset] : views) {
        auto view = timed<EFX::SceneEffect>(0.0f, 1.0f);
        setString(*view, "Scene", scene);
        setFloat(*view, "Time Offset", offset);
        track->addChild(view);
    }
    demo.setTrack(track);
    return demo.bytes();
}

// The scene "deformers": the example's deformer row with every model on the
// scenes target's mesh "lump".
std::string sampleDeformers()
{
    const Core::Ref<SG::Mesh> mesh = Fuzz::scenesMesh();
    return sceneList(Example::deformerRow([&](const std::string&) { return mesh; }));
}

// The example's scene "lab" with every model on the scenes target's mesh "lump".
std::string sampleLab()
{
    const auto lump = [](const std::string&) { return Fuzz::scenesMesh(); };
    return sceneList(Example::lab(Example::deformerRow(lump), Example::meshControllerRow(lump)));
}

// Scene lists over the scenes target's mesh "lump": one with the example's
// mesh-controller row and two models morphing between targets shorter and
// longer than the mesh, then one per model alone.
std::vector<std::pair<std::string, std::string>> sampleMeshControllers()
{
    SG::MeshLibrary::instance().add(Fuzz::scenesMesh());
    auto row = Example::meshControllerRow([](const std::string&) { return Fuzz::scenesMesh(); });
    const uint32_t lumpVertices = Fuzz::scenesMesh()->getVertexCount();
    for (uint32_t size : {lumpVertices - 2, lumpVertices + 3}) {
        Core::Ref<SG::Model> model(new SG::Model);
        model->setName("morph" + std::to_string(size));
        model->setMesh(Fuzz::scenesMesh());
        Core::Ref<SG::MorphController> morph(new SG::MorphController);
        for (float scale : {1.0f, 2.0f, 0.5f})
            morph->addTarget("x" + std::to_string(scale),
                std::vector<SG::Vertex>(size, SG::Vertex{{scale, scale, -scale}, {0, 1, 0}, {scale, 0}}));
        Example::keyframes(*morph, "Amount", {{0.0f, 0.0f}, {4.0f, 3.5f}});
        model->addController(morph);
        row->addChild(model);
    }
    std::vector<std::pair<std::string, std::string>> seeds = {{"mesh-controllers.sg", sceneList(row)}};
    for (const auto& node : row->getChildren())
        seeds.emplace_back(node->getName() + ".sg", sceneList(Core::dynamicCast<SG::Node>(node)));
    SG::MeshLibrary::instance().clear();
    return seeds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const fs::path root = argv[1];
    Fuzz::registerEverything();
    const std::string archive = sampleArchive(root / "png");
    save(root / "archive", "three-resources.ppc", archive);
    save(root / "compressed_archive", "three-resources.ppz", gzipped(archive));
    save(root / "compressed_archive", "plain.ppc", archive);
    const char* expressions[] = {
        "sin(time*2)+0.5",
        "if time<=2 then 1 else abs(cos(time)) endif",
        "fft(3)*pi^2%e",
        "log(4)/zero-1e3+.5",
        "deg(sqrt(floor(time)))",
    };
    save(root / "show", "small.ppc", sampleShow());
    save(root / "show", "programs.ppc", samplePrograms());
    save(root / "show", "shaders.ppc", sampleShaders());
    save(root / "show", "dithers.ppc", sampleDithers());
    save(root / "show", "break-up.ppc", sampleBreakUp(false));
    save(root / "show", "break-up-bad.ppc", sampleBreakUp(true));
    save(root / "show", "tunnel-tentacle.ppc", sampleTunnelAndTentacle());
    save(root / "show", "generative.ppc", sampleGenerative());
    save(root / "show", "grids.ppc", sampleGrids(false));
    save(root / "show", "grids-odd.ppc", sampleGrids(true));
    save(root / "show", "meshes.ppc", sampleMeshes());
    save(root / "show", "blurs.ppc", sampleBlurs(false));
    save(root / "show", "blur-edges.ppc", sampleBlurs(true));
    for (const auto* table : {&kTextureKinds, &kHostileTextures})
        for (const TextureRecord& t : *table)
            save(root / "show",
                "texture-" + t.kind + "-" + std::to_string(t.width) + "x" + std::to_string(t.height) + ".ppc",
                sampleTexture(t));
    save(root / "show", "every-effect.ppc", sampleEveryEffect());
    saveMeshes(root);
    const SceneSeeds scenes = sampleScenes();
    save(root / "show", "scenes.ppc", scenes.show);
    save(root / "show", "example-3d.ppc", sampleScenesDrawn());
    save(root / "archive", "scenes.ppc", scenes.show);
    save(root / "scenes", "world.sg", scenes.list);
    save(root / "scenes", "deformers.sg", sampleDeformers());
    save(root / "scenes", "lab.sg", sampleLab());
    for (const auto& [name, list] : sampleMeshControllers())
        save(root / "scenes", name, list);
    int i = 0;
    for (const char* e : expressions)
        save(root / "expression", "e" + std::to_string(i++), e);
    return 0;
}
