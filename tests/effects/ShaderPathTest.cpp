// The shader filter effects on the real driver, on the program path that the
// driver's extensions select: this file is built three times, with the GLSL
// extensions, with GL_ARB_fragment_shader removed (the ARB path) and with
// GL_ARB_fragment_program removed as well (no path). Test programs encode
// what reached them as colours (CheckPrograms.h); the driver's compiler and
// assembler judge, and the frame is read back.
#include "CheckPrograms.h"
#include "ShaderHarness.h"
#include "effects/BlendEffect.h"
#include "effects/DisplacementEffect.h"
#include "effects/DitherEffect.h"
#include "effects/FilterEffect.h"
#include "effects/PixelateEffect.h"
#include "effects/PosterizeEffect.h"
#include "effects/TonemappingEffect.h"
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "render/InternalTexture.h"
#include "render/TextureLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using CheckPrograms::Input;
using CheckPrograms::Sample;
using CheckPrograms::input;
using Core::Ref;
using Example::setChoice;
using Example::setFloat;
using Example::setInteger;
using Example::setString;
using Example::setVector2;
using Example::setVector4;
using ShaderTest::Path;
using ShaderTest::Pixel;

using Colour = std::array<uint8_t, 3>;
const Colour kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kGrey{64, 64, 64}, kBlack{0, 0, 0};

Example::Picture solid(const Colour& c)
{
    Example::Picture p;
    p.width = p.height = 4;
    for (int i = 0; i < 16; ++i)
        p.pixels.insert(p.pixels.end(), c.begin(), c.end());
    return p;
}

// The track's effects, by their place in it.
enum Slot : size_t { Tonemapping, Pixelate, Posterize, Displacement, Filter, Blend, Dither };

const char* const kFilterProgram = "check filter";
const char* const kBlendProgram = "check blend";

// Every effect on its textures, and a program that draws white under every
// stem and name, both kinds.
std::string archive()
{
    Example::DemoBuilder demo;
    demo.addPicture("red.png", solid(kRed));
    demo.addPicture("green.png", solid(kGreen));
    demo.addPicture("blue.png", solid(kBlue));
    demo.addPicture("grey.png", solid(kGrey));
    demo.addInternalTexture("copied", 4, 4);
    const std::string white = CheckPrograms::vertexSection() + "#fragmentprogram\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    const std::string arbWhite = "!!ARBfp1.0\nMOV result.color, {1, 1, 1, 1};\nEND\n";
    for (const char* stem : {"tonemapping", "pixelate", "posterize", "displacement", "dither_average", "dither_ordered",
             "dither_random", "dither_awp"}) {
        demo.addGLSLProgram(std::string(stem) + ".glsl", white);
        demo.addFragmentProgram(std::string(stem) + ".fp", arbWhite);
    }
    demo.addGLSLProgram(kFilterProgram, white);
    demo.addGLSLProgram(kBlendProgram, white);

    Ref<EFX::Track> track(new EFX::Track);
    track->setInterval({0.0f, 100.0f});
    auto add = [&](Ref<EFX::Node> effect) {
        effect->setInterval({0.0f, 100.0f});
        track->addChild(effect);
        return effect;
    };
    for (Ref<EFX::Node> e : {Ref<EFX::Node>(new EFX::TonemappingEffect), Ref<EFX::Node>(new EFX::PixelateEffect),
             Ref<EFX::Node>(new EFX::PosterizeEffect)})
        setString(*add(e), "Texture", "red.png");
    auto displacement = add(Ref<EFX::Node>(new EFX::DisplacementEffect));
    setString(*displacement, "Displacement Map", "green.png");
    setString(*displacement, "Texture", "blue.png");
    auto filter = add(Ref<EFX::Node>(new EFX::FilterEffect));
    setString(*filter, "Texture", "red.png");
    setString(*filter, "Filter", kFilterProgram);
    auto blend = add(Ref<EFX::Node>(new EFX::BlendEffect));
    setString(*blend, "Base", "red.png");
    setString(*blend, "Decal", "blue.png");
    setString(*blend, "Blender", kBlendProgram);
    auto dither = add(Ref<EFX::Node>(new EFX::DitherEffect));
    setString(*dither, "Texture", "grey.png");
    setString(*dither, "Pattern 1", "green.png");
    setString(*dither, "Pattern 2", "blue.png");
    demo.setTrack(track);
    return demo.bytes();
}

class ShaderPathTest : public ::testing::Test {
protected:
    explicit ShaderPathTest(int width = 1024, int height = 768) : h(archive(), width, height) {}

    EFX::Node& effect(size_t slot) { return dynamic_cast<EFX::Node&>(*h.getTrack()->getChildren().at(slot)); }

    // The effect prepared anew, as a change of a notified variable does.
    EFX::Node& reprepared(size_t slot)
    {
        EFX::Node& e = effect(slot);
        e.unprepare();
        e.prepare();
        return e;
    }

    void expectScreen(const Colour& want, const std::string& label)
    {
        for (const Pixel& p : h.screenSamples())
            EXPECT_TRUE(p[0] == want[0] && p[1] == want[1] && p[2] == want[2])
                << label << ": " << ShaderTest::describe(p);
    }

    ShaderTest::ShaderHarness h;
};

struct Case {
    std::string label;
    size_t slot;
    std::string program; // the GLSL program's name, and the ARB one's
    bool arbPath;        // whether the effect has an ARB path
    std::function<void(EFX::Node&)> set;
    std::vector<Input> inputs;
    std::vector<Sample> samples;
};

std::vector<Case> cases()
{
    const std::array<float, 4> colour{0.25f, 0.5f, 0.75f, 1.0f};
    auto setColour = [](EFX::Node& e) { setVector4(e, "Color", 0.25f, 0.5f, 0.75f, 1.0f); };
    std::vector<Case> all;
    all.push_back({"tonemapping", Tonemapping, "tonemapping", true, setColour,
        {input("Color", 4, 0, colour)}, {{"Texture", 0, kRed}}});
    for (const float v : {0.0f, -1.0f, 300.0f, 2.5f}) {
        for (const auto& [slot, stem, key] : {std::tuple{Pixelate, "pixelate", "PixelateSize"},
                 std::tuple{Posterize, "posterize", "PosterizeLevel"}}) {
            const std::string k = key;
            all.push_back({std::string(stem) + " " + CheckPrograms::literal(v), slot, stem, true,
                [=](EFX::Node& e) {
                    setColour(e);
                    setFloat(e, k, v);
                },
                {input(key, 1, 0, {v, 0, 0, 0}), input("Color", 4, 1, colour)}, {{"Texture", 0, kRed}}});
        }
    }
    all.push_back({"displacement by default", Displacement, "displacement", true, [](EFX::Node&) {},
        {input("TexelSize", 2, 0, {1.0f / 640.0f, 1.0f / 480.0f, 0, 0}),
            input("DisplacementScale", 2, 1, {1, 1, 0, 0}), input("Offset", 2, 3, {0, 0, 0, 0})},
        {}});
    all.push_back({"displacement", Displacement, "displacement", true,
        [=](EFX::Node& e) {
            setColour(e);
            setFloat(e, "Width", 320.0f);
            setFloat(e, "Height", 240.0f);
            setVector2(e, "Displacement Scale", 2.0f, -3.0f);
            setVector2(e, "Offset", 0.5f, 7.0f);
        },
        {input("TexelSize", 2, 0, {1.0f / 320.0f, 1.0f / 240.0f, 0, 0}),
            input("DisplacementScale", 2, 1, {2.0f, -3.0f, 0, 0}), input("Color", 4, 2, colour),
            input("Offset", 2, 3, {0.5f, 7.0f, 0, 0})},
        {{"DisplacementMap", 0, kGreen}, {"Texture", 1, kBlue}}});
    for (const auto& [width, height] : {std::pair{128.0f, 64.0f}, std::pair{0.0f, 3.0f}})
        all.push_back({"filter " + CheckPrograms::literal(width), Filter, kFilterProgram, false,
            [=](EFX::Node& e) {
                setColour(e);
                setFloat(e, "Width", width);
                setFloat(e, "Height", height);
            },
            {input("Color", 4, -1, colour), input("TexelSize", 2, -1, {1.0f / width, 1.0f / height, 0, 0})},
            {{"Texture", -1, kRed}}});
    all.push_back({"blend", Blend, kBlendProgram, false, setColour, {input("Color", 4, -1, colour)},
        {{"Texture0", -1, kRed}, {"Texture1", -1, kBlue}}});

    // The dither modes at 1024 x 768: "Size", "Treshold" on the ARB path only
    // (a GLSL "Treshold" keeps its initial 0), and the patterns each binds.
    const struct {
        const char* mode;
        const char* stem;
        std::array<float, 2> size;
        Colour pattern1, pattern2;
    } modes[] = {
        {"Average", "dither_average", {1.0f / 1024.0f, 1.0f / 768.0f}, kBlack, kBlack},
        {"Ordered", "dither_ordered", {256.0f, 192.0f}, kGreen, kBlue},
        {"Random", "dither_random", {16.0f, 12.0f}, kGreen, kBlack},
        {"AWP", "dither_awp", {32.0f, 24.0f}, kGreen, kBlue},
    };
    for (const auto& m : modes) {
        const std::string mode = m.mode;
        all.push_back({std::string("dither ") + m.mode, Dither, m.stem, true,
            [=](EFX::Node& e) {
                setColour(e);
                setFloat(e, "Treshold", 0.75f);
                setChoice(e, "Dither", mode);
            },
            {input("Color", 4, 0, colour), input("Size", 2, 1, {m.size[0], m.size[1], 0, 0}),
                {"Treshold", 1, -1, {0, 0, 0, 0}}, {nullptr, 1, 2, {0.75f, 0, 0, 0}}},
            {{"Texture", 0, kGrey}, {"Pattern1", 1, m.pattern1}, {"Pattern2", 2, m.pattern2}}});
    }
    return all;
}

TEST_F(ShaderPathTest, InputsArriveWhereThePathPutsThem)
{
    const Path path = ShaderTest::path();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.label);
        h.setGLSLProgram(c.slot == Filter || c.slot == Blend ? c.program : c.program + ".glsl",
            CheckPrograms::glsl(c.inputs, c.samples));
        h.setFragmentProgram(c.slot == Filter || c.slot == Blend ? c.program : c.program + ".fp",
            CheckPrograms::arb(c.inputs, c.samples));
        EFX::Node& e = effect(c.slot);
        c.set(e);
        e.unprepare();
        e.prepare();
        const bool drawn = path == Path::GLSL || (path == Path::ARB && c.arbPath);
        h.draw(e, drawn);
        expectScreen(drawn ? kGreen : kBlack, c.label);
    }
}

} // namespace
