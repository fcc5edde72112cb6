// A warm show takes nothing from the heap: after two frames, each further
// frame of every effect class at its defaults, of the parts of the example
// demo whose effects and scenes took from the heap at every frame, and of a
// particle system in every draw mode makes no call of operator new (in any
// of its forms) from our code, and none of malloc, calloc or realloc.
//
// This program replaces the global operator new and delete with counting
// ones, and is linked with --wrap for malloc, calloc and realloc, which routes
// the calls of the objects linked in (ours, not the shared libraries') through
// the counting wrappers below; both work under AddressSanitizer, whose
// allocator the real functions reach. Only the test's own thread counts, only
// while a frame runs, and not while the GL driver is at work.
#include "core/CreatorRegistry.h"
#include "core/ObjectIO.h"
#include "effects/SceneEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/MeshFiles.h"
#include "examples/Parameters.h"
#include "scene/Camera.h"
#include "scene/Group.h"
#include "scene/ParticleEmitters.h"
#include "scene/Particles.h"
#include "scene/SceneRecords.h"
#include "support/TempDir.h"
#include "support/TrackHarness.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* p, std::size_t size);
}

namespace {

thread_local bool counting = false;
thread_local long allocations = 0;

// The start of the shared object or program that holds the code address.
const void* moduleOf(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) ? info.dli_fbase : nullptr;
}

// Whether a call of operator new is this program's own: made while no
// frame of another shared library than the C and C++ runtimes is on the
// stack (nor than the one that provides `backtrace`: the sanitizer's runtime
// intercepts it). The GL driver's own calls do not count (its shader
// compiler builds some variants lazily, after a few draws).
bool fromThisProgram()
{
    static const void* const ours[] = {moduleOf(reinterpret_cast<const void*>(&moduleOf)),
        moduleOf(dlsym(RTLD_DEFAULT, "_ZSt9terminatev")), moduleOf(dlsym(RTLD_DEFAULT, "__libc_start_main")),
        moduleOf(dlsym(RTLD_DEFAULT, "backtrace"))};
    void* frames[128];
    const int depth = backtrace(frames, 128);
    return std::all_of(frames, frames + depth, [](const void* frame) {
        return std::find(std::begin(ours), std::end(ours), moduleOf(frame)) != std::end(ours);
    });
}

void* allocate(std::size_t size, std::size_t alignment)
{
    if (counting && fromThisProgram())
        ++allocations;
    size = size ? size : 1;
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : __real_malloc(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* allocateOrNull(std::size_t size, std::size_t alignment) noexcept
{
    try {
        return allocate(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

// Our objects' own calls: every one counts.
extern "C" {
void* __wrap_malloc(std::size_t size)
{
    allocations += counting;
    return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size)
{
    allocations += counting;
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* p, std::size_t size)
{
    allocations += counting;
    return __real_realloc(p, size);
}
}

// Every form, so that none falls back on another library's allocator.
void* operator new(std::size_t n) { return allocate(n, 0); }
void* operator new[](std::size_t n) { return allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return allocate(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocateOrNull(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocateOrNull(n, 0); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateOrNull(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocateOrNull(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using Files = std::map<std::string, std::string>;

constexpr int kFrames = 10;
constexpr int kWarmUpFrames = 2;
constexpr double kFrameTime = 1.0 / 60.0;

struct Case {
    const char* name;
    std::function<Files()> files;
    float start; // the first frame's time
    float step;  // between frames
};

// The registered effect class at its defaults, alone on a ten-second track.
std::string effectArchive(const char* className)
{
    Example::DemoBuilder demo;
    auto node = Core::dynamicCast<EFX::Node>(Core::CreatorRegistry::instance().create(className));
    node->setInterval({0.0f, 10.0f});
    Core::Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 10.0f});
    track->addChild(node);
    demo.setTrack(track);
    return demo.bytes();
}

// A particle system fed by a fire emitter (particles born again when they
// die), drawn in the mode, or as copies of a torus at every particle.
std::string particleArchive(uint16_t mode, bool meshCopies)
{
    Example::DemoBuilder demo;
    demo.addMesh("torus.msh", Example::mshFile(Example::torus(0.3f, 0.1f, 8, 4, "plain")),
        SG::Mesh::Normals | SG::Mesh::Buffers);
    Core::Ref<SG::Node> root(new SG::Group);
    root->setName("root");
    Core::Ref<SG::FireEmitter> fire(new SG::FireEmitter);
    fire->setName("fire");
    SG::ParticleEmitterProps& props = fire->getProps();
    props.rate = 120.0f;
    props.lifeMean = 0.5f;
    props.sizeMean = 0.2f;
    props.spread = 1.0f;
    props.baseVelocity = {0.0f, 2.0f, 0.0f};
    root->addChild(fire);
    // Only the record names the system's mesh.
    std::istringstream record(SceneRecords::node("Particles", {.name = "sparks"},
        TestSupport::ByteWriter().str("").str(meshCopies ? "torus.msh" : "").u32(0).u32(0).data()));
    auto system = Core::read<SG::Particles>(record);
    system->setRenderMode(mode);
    system->addEmitter(fire);
    root->addChild(system);
    Core::Ref<SG::Node> camera(new SG::PerspectiveCamera);
    camera->setName("camera");
    camera->setPosition({0.0f, 1.0f, 8.0f});
    root->addChild(camera);
    Core::Ref<SG::Scene> scene(new SG::Scene);
    scene->setName("sparks");
    scene->setRoot(root);
    scene->addCamera(camera, 0.0f);
    demo.addScene(scene);
    Core::Ref<EFX::SceneEffect> view(new EFX::SceneEffect);
    view->setInterval({0.0f, 10.0f});
    Example::setString(*view, "Scene", "sparks");
    Core::Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 10.0f});
    track->addChild(view);
    demo.setTrack(track);
    return demo.bytes();
}

Case effect(const char* className)
{
    return {className, [className] { return Files{{"demo.ppc", effectArchive(className)}}; }, 1.0f, 0.5f};
}

// A part of the example demo, its effects with the parameters of the show.
Case examplePart(const char* name, float start, float step)
{
    return {name, [] { return Files{{"demo.ppz", TestSupport::TempDir::readFile(EXAMPLE_DEMO)}}; }, start, step};
}

Case particles(const char* name, uint16_t mode, bool meshCopies = false)
{
    return {name, [mode, meshCopies] { return Files{{"demo.ppc", particleArchive(mode, meshCopies)}}; }, 1.0f,
        static_cast<float>(kFrameTime)};
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = [] {
        std::vector<Case> all;
        for (const char* name :
            {"Sequence", "ImageEffect", "TextEffect", "RenderTargetEffect", "BoxBlurEffect", "CopyTextureEffect",
                "RadialBlurEffect", "SpiralBlurEffect", "DiffusionEffect", "CreationRaysEffect", "CreationQuadsEffect",
                "BlocksEffect", "DistortEffect", "BitmapExplosionEffect", "KnifeExplosionEffect", "SplineBrushEffect",
                "DeformerEffect", "TunnelEffect", "SceneEffect", "TentacleEffect", "BlurEffect", "GlowEffect",
                "DisplacementEffect", "TonemappingEffect", "PixelateEffect", "PosterizeEffect", "FilterEffect",
                "BlendEffect", "NoiseEffect", "DitherEffect"})
            all.push_back(effect(name));
        // The parts whose frames took from the heap: the emitters' textured
        // draws, the shader filters' bindings and uniform names, the
        // program blurs' units and the brush's stamps; then the 3-D part's
        // two scenes, "world" from 54 s and "lab" (its three lights in turn)
        // from 60 s.
        all.push_back(examplePart("blocks_rays_squares", 12.6f, 0.3f));
        all.push_back(examplePart("tone_mapping", 20.1f, 0.13f));
        all.push_back(examplePart("displacement", 24.6f, 0.13f));
        all.push_back(examplePart("blend_and_filter", 26.1f, 0.13f));
        all.push_back(examplePart("ordered_dither", 29.8f, 0.07f));
        all.push_back(examplePart("blurs", 42.2f, 0.35f));
        all.push_back(examplePart("spline_brush", 51.6f, 0.2f));
        all.push_back(examplePart("world", 54.5f, 0.5f));
        all.push_back(examplePart("lab", 60.3f, 0.55f));
        all.push_back(particles("points", SG::Particles::Points));
        all.push_back(particles("lines", SG::Particles::Lines));
        all.push_back(particles("quads", SG::Particles::Quads));
        all.push_back(particles("line_loop", SG::Particles::LineLoop));
        all.push_back(particles("line_strip", SG::Particles::LineStrip));
        all.push_back(particles("mesh_copies", 0, true));
        return all;
    }();
    return table;
}

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// The allocations of frames 3 to 10 at the case's times.
std::vector<long> warmFrameAllocations(TestSupport::TrackHarness& h, float start, float step)
{
    h.setFrameTime(kFrameTime);
    std::vector<long> perFrame;
    for (int i = 0; i < kFrames; ++i) {
        const bool warm = i >= kWarmUpFrames;
        allocations = 0;
        counting = warm;
        h.frame(start + step * static_cast<float>(i));
        counting = false;
        if (warm)
            perFrame.push_back(allocations);
    }
    return perFrame;
}

// Takes a new block from operator new and one from malloc at every draw.
class Allocating : public EFX::Node {
public:
    Allocating() { setInterval({0.0f, 10.0f}); }
    ~Allocating() override { std::free(block); }
    void prepare() override {}
    void unprepare() override {}
    void render(Rend::Renderer*, float) override
    {
        box = std::make_unique<int>(0);
        std::free(block);
        block = std::malloc(16);
    }

private:
    std::unique_ptr<int> box;
    void* block = nullptr;
};

TEST(FrameAllocationCount, SeesTheProgramsOwnAllocations)
{
    TestSupport::TrackHarness h(effect("Sequence").files(), 320, 240);
    h.getTrack()->addChild(Core::Ref<EFX::Node>(new Allocating));
    EXPECT_EQ(warmFrameAllocations(h, 1.0f, 0.5f), std::vector<long>(kFrames - kWarmUpFrames, 2));
}

class FrameAllocationTest : public ::testing::TestWithParam<Case> {};

TEST_P(FrameAllocationTest, WarmFramesAllocateNothing)
{
    const Case& c = GetParam();
    TestSupport::TrackHarness h(c.files(), 320, 240);
    EXPECT_EQ(warmFrameAllocations(h, c.start, c.step), std::vector<long>(kFrames - kWarmUpFrames, 0))
        << "allocations in frames 3 to 10";
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameAllocationTest, ::testing::ValuesIn(cases()),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
