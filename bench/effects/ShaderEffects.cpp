// The shader filter, noise and dither effects at 1024 x 768 on the driver
// the environment selects, each against a plain loop that binds the same
// program and textures once and draws the same full-screen quad, blended the
// same way (for the noise: one plain textured quad with the same texture
// coordinates). Driven by shader_effects.sh.
#include "FrameBench.h"
#include "effects/BlendEffect.h"
#include "effects/DisplacementEffect.h"
#include "effects/DitherEffect.h"
#include "effects/FilterEffect.h"
#include "effects/NoiseEffect.h"
#include "effects/PixelateEffect.h"
#include "effects/PosterizeEffect.h"
#include "effects/ProgramChoice.h"
#include "effects/TonemappingEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "examples/Programs.h"
#include "render/TextureLibrary.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Core::Ref;

// One measured effect: how it is made, the program it finds, and its
// textures with the sampler each takes on the GLSL path (on the ARB path they
// take units 0, 1, 2 in this order).
struct Subject {
    const char* name;
    std::function<Ref<EFX::Node>()> make;
    const char* program; // stem, or the GLSL program's full name (filter, blend)
    bool stem;
    std::vector<std::pair<const char*, const char*>> textures; // texture, sampler
};

// An effect of kind T with its name variables set.
template <class T>
std::function<Ref<EFX::Node>()> with(std::vector<std::pair<const char*, std::string>> names)
{
    return [=] {
        Ref<EFX::Node> effect(new T);
        for (const auto& [key, value] : names)
            Example::setString(*effect, key, value);
        return effect;
    };
}

std::function<Ref<EFX::Node>()> dither(const char* mode, const char* pattern1, const char* pattern2)
{
    return [=] {
        Ref<EFX::Node> effect =
            with<EFX::DitherEffect>({{"Texture", "sky.png"}, {"Pattern 1", pattern1}, {"Pattern 2", pattern2}})();
        Example::setChoice(*effect, "Dither", mode);
        return effect;
    };
}

const std::vector<Subject>& subjects()
{
    static const std::vector<Subject> all = {
        {"Tonemapping", with<EFX::TonemappingEffect>({{"Texture", "sky.png"}}), "tonemapping", true,
            {{"sky.png", "Texture"}}},
        {"Pixelate", with<EFX::PixelateEffect>({{"Texture", "sky.png"}}), "pixelate", true, {{"sky.png", "Texture"}}},
        {"Posterize", with<EFX::PosterizeEffect>({{"Texture", "sky.png"}}), "posterize", true,
            {{"sky.png", "Texture"}}},
        {"Displacement",
            with<EFX::DisplacementEffect>({{"Displacement Map", "waves.png"}, {"Texture", "sky.png"}}),
            "displacement", true, {{"waves.png", "DisplacementMap"}, {"sky.png", "Texture"}}},
        {"Filter", with<EFX::FilterEffect>({{"Texture", "sky.png"}, {"Filter", Example::kEmboss}}), Example::kEmboss,
            false, {{"sky.png", "Texture"}}},
        {"Blend",
            with<EFX::BlendEffect>(
                {{"Base", "sky.png"}, {"Decal", "tiles.png"}, {"Blender", Example::kScreenBlend}}),
            Example::kScreenBlend, false, {{"sky.png", "Texture0"}, {"tiles.png", "Texture1"}}},
        {"DitherAverage", dither("Average", "", ""), "dither_average", true, {{"sky.png", "Texture"}}},
        {"DitherOrdered", dither("Ordered", "bayer.png", "palette.png"), "dither_ordered", true,
            {{"sky.png", "Texture"}, {"bayer.png", "Pattern1"}, {"palette.png", "Pattern2"}}},
        {"DitherRandom", dither("Random", "thresholds.png", ""), "dither_random", true,
            {{"sky.png", "Texture"}, {"thresholds.png", "Pattern1"}}},
        {"DitherAWP", dither("AWP", "halftone.png", "palette.png"), "dither_awp", true,
            {{"sky.png", "Texture"}, {"halftone.png", "Pattern1"}, {"palette.png", "Pattern2"}}},
        {"Noise", with<EFX::NoiseEffect>({{"Noise", "grain.png"}}), nullptr, false, {{"grain.png", nullptr}}},
    };
    return all;
}

// The subjects' effects in their order.
std::string archive()
{
    using namespace Example;
    DemoBuilder demo;
    demo.addPicture("sky.png", sky(256));
    demo.addPicture("tiles.png", tiles(256, 8));
    addPatterns(demo);
    addPrograms(demo);
    Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 10.0f});
    for (const Subject& s : subjects()) {
        Ref<EFX::Node> effect = s.make();
        effect->setInterval({0.0f, 10.0f});
        track->addChild(effect);
    }
    demo.setTrack(track);
    return demo.bytes();
}

// What every effect's frame sets before it draws, done once: the 640 x 480
// screen (y up or down), no lighting, depth test or culling, the blending of
// "src over".
void plainFrame(bool yDown)
{
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 640.0, yDown ? 480.0 : 0.0, yDown ? 0.0 : 480.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void quad(float s0, float t0, float s1, float t1)
{
    glBegin(GL_QUADS);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTexCoord2f(s0, t0);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(s0, t1);
    glVertex2f(0.0f, 480.0f);
    glTexCoord2f(s1, t1);
    glVertex2f(640.0f, 480.0f);
    glTexCoord2f(s1, t0);
    glVertex2f(640.0f, 0.0f);
    glEnd();
}

void plain(benchmark::State& state, size_t i)
{
    Bench::finishedFrame(1.0f);
    TestSupport::TrackHarness& h = Bench::harness();
    const Subject& s = subjects()[i];
    Ref<Rend::GLSLProgram> glsl;
    Ref<Rend::FragmentProgram> arb;
    if (s.stem)
        EFX::choosePrograms(s.program, glsl, arb);
    else
        EFX::chooseGLSLProgram(s.program, glsl);
    if (!glsl && !arb) {
        state.SkipWithError("no program on this path");
        return;
    }
    plainFrame(false);
    std::vector<std::pair<int32_t, Ref<Rend::Texture>>> bound;
    {
        const EFX::BoundProgram program(h, glsl, arb);
        int32_t arbUnit = 0;
        for (const auto& [name, sampler] : s.textures) {
            const int32_t unit = program.unit(sampler, arbUnit++);
            bound.emplace_back(unit, Rend::TextureLibrary::instance().find(name));
            h.bindTexture(unit, bound.back().second);
        }
        Bench::timeFrames(state, [](int64_t) { quad(0.0f, 0.0f, 1.0f, 1.0f); });
        for (const auto& [unit, texture] : bound)
            h.unbindTexture(unit, texture);
    }
    glDisable(GL_BLEND);
}

void plainNoise(benchmark::State& state, size_t)
{
    Bench::finishedFrame(1.0f);
    TestSupport::TrackHarness& h = Bench::harness();
    plainFrame(true);
    auto grain = Rend::TextureLibrary::instance().find("grain.png");
    h.bindTexture(0, grain);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    Bench::timeFrames(state, [](int64_t) { quad(0.0f, 0.0f, Bench::kFrameWidth / 64.0f, Bench::kFrameHeight / 64.0f); });
    h.unbindTexture(0, grain);
    glDisable(GL_BLEND);
}

} // namespace

int main(int argc, char** argv)
{
    Bench::startFrameBenchmarks(argc, argv, {archive});
    for (size_t i = 0; i < subjects().size(); ++i) {
        const std::string name = subjects()[i].name;
        const auto plainLoop = name == "Noise" ? plainNoise : plain;
        Bench::add(name + "/effect", [i](benchmark::State& state) { Bench::timeChildRenders(state, i, 1.0f); })->MinTime(1.0);
        Bench::add(name + "/plain", [i, plainLoop](benchmark::State& state) { plainLoop(state, i); })->MinTime(1.0);
    }
    return Bench::runFrameBenchmarks();
}
