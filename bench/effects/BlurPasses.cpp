// The five blurs with a 512 x 512 destination in a 1024 x 768 window, each
// against a plain loop of the same GL work: as many destination-sized quads
// with the same texture set-up and program, each followed by the same copy
// into the destination. Driven by blur_passes.sh.
#include "FrameBench.h"
#include "effects/BlurEffect.h"
#include "effects/BoxBlurEffect.h"
#include "effects/GlowEffect.h"
#include "effects/ProgramChoice.h"
#include "effects/RadialBlurEffect.h"
#include "effects/ScratchFrame.h"
#include "effects/ShaderFrame.h"
#include "effects/SpiralBlurEffect.h"
#include "effects/ZoomBlurEffect.h"
#include "examples/BlurPrograms.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "render/InternalTexture.h"
#include "render/TextureLibrary.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <functional>
#include <string>

namespace {

using Core::Ref;

// Side in pixels of both the "soft" destination texture and every quad the plain loops draw.
constexpr float kSize = 512.0f;

enum Kind { Box, Radial, Spiral, Blur, Glow };

// One blur under test. The order of kSubjects is also the order of the track's children, so one
// index picks the same effect in both benchmarks.
struct Subject {
    const char* name;
    Kind kind;
    std::function<Ref<EFX::Node>()> make;
    int passes; // quads and copies a frame
};

// Returns a factory that captures key and value by copy and makes a fresh T on each call, reading
// sky.png and writing the "soft" texture.
template <class T>
std::function<Ref<EFX::Node>()> blur(const char* key, int32_t value)
{
    return [=] {
        Ref<EFX::Node> effect(new T);
        Example::setString(*effect, "Source", "sky.png");
        Example::setString(*effect, "Destination", "soft");
        Example::setInteger(*effect, key, value);
        return effect;
    };
}

const Subject kSubjects[] = {
    {"BoxBlur", Box, blur<EFX::BoxBlurEffect>("Radius", 8), 8},
    {"RadialBlur", Radial, blur<EFX::RadialBlurEffect>("Radius", 8), 4},
    {"SpiralBlur", Spiral, blur<EFX::SpiralBlurEffect>("Radius", 8), 4},
    {"Blur", Blur, blur<EFX::BlurEffect>("Iterations", 5), 10},
    {"Glow", Glow, blur<EFX::GlowEffect>("Iterations", 5), 10},
};

// One track over 0 to 10 s holds every subject's effect, added in kSubjects order; the "soft"
// texture is kSize square.
std::string archive()
{
    Example::DemoBuilder demo;
    demo.addPicture("sky.png", Example::sky(256));
    demo.addInternalTexture("soft", static_cast<int32_t>(kSize), static_cast<int32_t>(kSize));
    Example::addBlurPrograms(demo);
    Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 10.0f});
    for (const Subject& s : kSubjects) {
        Ref<EFX::Node> effect = s.make();
        effect->setInterval({0.0f, 10.0f});
        track->addChild(effect);
    }
    demo.setTrack(track);
    return demo.bytes();
}

// The box blur's plain quad: both units over the whole texture.
void twoTapQuad()
{
    // Each corner gives the same coordinate to units 0 and 1 and a vertex at corner times kSize,
    // so the quad spans 0 to 512 on both axes.
    glBegin(GL_QUADS);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& c : corners) {
        glMultiTexCoord2fARB(GL_TEXTURE0_ARB, c[0], c[1]);
        glMultiTexCoord2fARB(GL_TEXTURE1_ARB, c[0], c[1]);
        glVertex2f(c[0] * kSize, c[1] * kSize);
    }
    glEnd();
}

void plain(benchmark::State& state, size_t i)
{
    Bench::finishedFrame(1.0f);
    TestSupport::TrackHarness& h = Bench::harness();
    const Subject& s = kSubjects[i];
    const Ref<Rend::Texture> soft = Rend::TextureLibrary::instance().find("soft");
    // Every plain loop copies into the scratch destination of "soft": the box blur with the y axis
    // up, the others with it down.
    Rend::InternalTexture& destination = *EFX::scratchDestination(soft);
    const EFX::ScratchFrame frame(destination, s.kind == Box ? EFX::ScratchFrame::Axis::YUp
                                                              : EFX::ScratchFrame::Axis::YDown);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // One timed frame is s.passes rounds of a quad and a copy: 8 for the box blur, 4 for radial
    // and spiral, and 10 for blur and glow.
    auto loop = [&](const std::function<void()>& quad) {
        Bench::timeFrames(state, [&](int64_t) {
            for (int pass = 0; pass < s.passes; ++pass) {
                quad();
                frame.copy();
                // The copy leaves texturing off on the active unit.
                glEnable(GL_TEXTURE_2D);
            }
        });
    };
    // The box blur's two texture units are bound only around its loop and released after it.
    if (s.kind == Box) {
        EFX::BoxBlurEffect::bindTwoTapUnits(h, soft);
        loop(twoTapQuad);
        EFX::BoxBlurEffect::unbindTwoTapUnits(h, soft);
    } else if (s.kind == Radial || s.kind == Spiral) {
        // Radial blur repeats the texture and spiral blur clamps it; both draw with source-alpha
        // blending.
        h.bindTexture(0, soft);
        EFX::setUpTexture({.repeat = s.kind == Radial, .clamp = s.kind == Spiral});
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        loop([] { EFX::drawBlurQuad(kSize / 2, kSize / 2, 0.0f, 0.5f, kSize, kSize); });
        h.unbindTexture(0, soft);
    } else {
        // choosePrograms fills the GLSL or the ARB program for the name. The texture goes on
        // whichever unit program.unit reports for Texture0, with 0 passed as its second argument.
        Ref<Rend::GLSLProgram> glsl;
        Ref<Rend::FragmentProgram> arb;
        EFX::choosePrograms(s.kind == Glow ? "glow" : "blur", glsl, arb);
        const EFX::BoundProgram program(h, glsl, arb);
        const int32_t unit = program.unit("Texture0", 0);
        h.bindTexture(unit, soft);
        // Glow repeats the texture and blur clamps it.
        EFX::setUpTexture({.repeat = s.kind == Glow, .clamp = s.kind == Blur});
        loop([] { EFX::ShaderFrame::quad(0.0f, 0.0f, kSize, kSize); });
        h.unbindTexture(unit, soft);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Bench::startFrameBenchmarks(argc, argv, {archive});
    for (size_t i = 0; i < std::size(kSubjects); ++i) {
        const std::string name = kSubjects[i].name;
        // Each subject gets two runs of at least 1 s each: the effect, which renders track child i
        // at 1 s, and its plain loop.
        Bench::add(name + "/effect", [i](benchmark::State& state) { Bench::timeChildRenders(state, i, 1.0f); })->MinTime(1.0);
        Bench::add(name + "/plain", [i](benchmark::State& state) { plain(state, i); })->MinTime(1.0);
    }
    return Bench::runFrameBenchmarks();
}
