// fuzz_seeds <dir>: writes a small seed corpus for the archive, expression,
// mesh, scenes and show targets into <dir>/<target>/, made with the
// program's own writers.
// Pictures already in <dir>/png/ join the archives as image resources.
#include "core/CreatorRegistry.h"
#include "core/PPCFormat.h"
#include "core/Property.h"
#include "examples/DemoBuilder.h"
#include "examples/MeshFiles.h"
#include "examples/Parameters.h"
#include "examples/Scenes.h"
#include "effects/BitmapExplosionEffect.h"
#include "effects/BlocksEffect.h"
#include "effects/CopyTextureEffect.h"
#include "effects/CreationQuadsEffect.h"
#include "effects/CreationRaysEffect.h"
#include "effects/ImageEffect.h"
#include "effects/KnifeExplosionEffect.h"
#include "effects/RenderTargetEffect.h"
#include "effects/SplineBrushEffect.h"
#include "effects/TentacleEffect.h"
#include "effects/TextEffect.h"
#include "effects/TunnelEffect.h"
#include "fuzz/Entries.h"
#include "scene/Camera.h"
#include "scene/Group.h"
#include "scene/Light.h"
#include "scene/SceneResource.h"
#include "scene/Switch.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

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
    auto into = timed<EFX::RenderTargetEffect>(0.0f, 1.0f);
    setString(*into, "RenderTarget", "board");
    track->addChild(into);
    auto tile = timed<EFX::ImageEffect>(0.0f, 1.0f);
    setString(*tile, "Texture", "tiles.png");
    animate<Core::FloatVariable>(*tile, "Angle", "time * 90");
    track->addChild(tile);
    auto back = timed<EFX::RenderTargetEffect>(0.0f, 1.0f);
    setString(*back, "RenderTarget", "screen");
    track->addChild(back);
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

// A show whose scene list holds the example's scene, with every other node
// kind added, over its two meshes; and that list alone, as the resource
// "scenes.sg" stores it after its class name.
struct SceneSeeds {
    std::string show;
    std::string list;
};

SceneSeeds sampleScenes()
{
    Example::DemoBuilder demo;
    demo.addMesh("torus.msh", Example::mshFile(Example::torus(1.0f, 0.3f, 8, 6, "ring")), 0x1B);
    demo.addMesh("globe.lwo", Example::lwoSphere(3, 4, "globe", "uv"), 0x0B);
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
    demo.addScene(scene);
    demo.setTrack(timed<EFX::Track>(0.0f, 1.0f));
    SceneSeeds seeds;
    seeds.show = demo.bytes();
    std::ostringstream list;
    Core::Ref<SG::SceneResource>(new SG::SceneResource)->write(list);
    seeds.list = list.str();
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
    save(root / "show", "break-up.ppc", sampleBreakUp(false));
    save(root / "show", "break-up-bad.ppc", sampleBreakUp(true));
    save(root / "show", "tunnel-tentacle.ppc", sampleTunnelAndTentacle());
    save(root / "show", "generative.ppc", sampleGenerative());
    save(root / "show", "meshes.ppc", sampleMeshes());
    saveMeshes(root);
    const SceneSeeds scenes = sampleScenes();
    save(root / "show", "scenes.ppc", scenes.show);
    save(root / "archive", "scenes.ppc", scenes.show);
    save(root / "scenes", "world.sg", scenes.list);
    int i = 0;
    for (const char* e : expressions)
        save(root / "expression", "e" + std::to_string(i++), e);
    return 0;
}
