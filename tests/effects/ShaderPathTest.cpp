// The shader filter effects on the real driver, on the program path that the
// driver's extensions select: this file is built three times, with the GLSL
// extensions, with GL_ARB_fragment_shader removed (the ARB path) and with
// GL_ARB_fragment_program removed as well (no path). Test programs encode
// what reached them as colours (CheckPrograms.h); the driver's compiler and
// assembler judge, and the frame is read back.
#include "CheckPrograms.h"
#include "ShaderArchive.h"
#include "ShaderHarness.h"
#include "render/InternalTexture.h"
#include "support/TempDir.h"
#include "render/TextureLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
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
using namespace ShaderTest;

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
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    for (const float v : {0.0f, -1.0f, 300.0f, 2.5f, kInfinity, -kInfinity}) {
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

// --- Bad input ------------------------------------------------------------

TEST_F(ShaderPathTest, NamesThatMatchNothingDrawNothing)
{
    for (size_t slot = Tonemapping; slot <= Noise; ++slot) {
        EFX::Node& e = effect(slot);
        for (const char* key : kNames[slot]) {
            for (const char* missing : {"", "nothing"}) {
                SCOPED_TRACE(std::to_string(slot) + " " + key + " = \"" + missing + "\"");
                Core::StringValue kept;
                e.getValue(key, 0.0f, &kept);
                setString(e, key, missing); // re-prepared at once
                h.draw(e, false);
                expectScreen(kBlack, "missing");
                setString(e, key, kept.value);
            }
        }
    }
    // The programs of the fixed stems missing; the textures found.
    for (const char* stem : {"tonemapping", "pixelate", "posterize", "displacement", "dither_average"})
        for (const char* suffix : {".glsl", ".fp"})
            h.removePrograms(std::string(stem) + suffix);
    for (size_t slot : {Tonemapping, Pixelate, Posterize, Displacement, Dither}) {
        h.draw(reprepared(slot), false);
        expectScreen(kBlack, "no program for " + std::to_string(slot));
    }
}

// Programs without any of the uniforms or samplers the effects set: each
// effect still draws (white), and a sampler the program lacks binds no
// texture and sets up no unit: unit 0's environment stays as it was.
TEST_F(ShaderPathTest, ProgramsWithoutTheirInputsStillDraw)
{
    const std::string white = CheckPrograms::vertexSection() + "#fragmentprogram\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    for (const char* stem : {"tonemapping", "pixelate", "posterize", "displacement", "dither_average"})
        h.setGLSLProgram(std::string(stem) + ".glsl", white);
    const Path path = ShaderTest::path();
    for (size_t slot = Tonemapping; slot <= Dither; ++slot) {
        SCOPED_TRACE(slot);
        const bool drawn = path == Path::GLSL || (path == Path::ARB && slot != Filter && slot != Blend);
        h.draw(reprepared(slot), drawn, [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); });
        expectScreen(drawn ? Colour{255, 255, 255} : kBlack, "bare program");
        if (path == Path::GLSL) {
            GLint mode = 0;
            glActiveTextureARB(GL_TEXTURE0_ARB);
            glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
            EXPECT_EQ(mode, GL_REPLACE);
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

TEST_F(ShaderPathTest, OddSizesAndLevelsLeaveNoError)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const Path path = ShaderTest::path();
    for (const float v : {0.0f, -3.0f, kNaN, kInfinity, -kInfinity, 1e30f}) {
        const std::string label = CheckPrograms::literal(v);
        SCOPED_TRACE(label);
        for (const auto& [slot, key] : {std::pair{Pixelate, "PixelateSize"}, std::pair{Posterize, "PosterizeLevel"}}) {
            setFloat(effect(slot), key, v);
            h.draw(effect(slot), path != Path::None);
        }
        // The displacement's screen needs a finite, non-zero size; the filter
        // hands any texel size to its program.
        for (const char* key : {"Width", "Height"}) {
            EFX::Node& displacement = effect(Displacement);
            setFloat(displacement, key, v);
            const bool drawn = path != Path::None && std::isfinite(v) && v != 0.0f;
            h.draw(displacement, drawn);
            expectScreen(drawn ? Colour{255, 255, 255} : kBlack, std::string("displacement ") + key);
            setFloat(displacement, key, 100.0f);
            setFloat(effect(Filter), key, v);
            h.draw(effect(Filter), path == Path::GLSL);
        }
    }
    // The picture samples with repeat wrapping from then on.
    if (path != Path::None) {
        glBindTexture(GL_TEXTURE_2D, Rend::TextureLibrary::instance().find("blue.png")->getId());
        for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
            GLint mode = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, wrap, &mode);
            EXPECT_EQ(mode, GL_REPEAT);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

// A variable of another kind under a key reads as that key's default: a
// float "Texture" names no texture, a float "Color" leaves white.
TEST_F(ShaderPathTest, VariablesOfAnotherKindReadAsTheirDefaults)
{
    const std::vector<Input> white = {input("Color", 4, 0, {1, 1, 1, 1})};
    h.setGLSLProgram("tonemapping.glsl", CheckPrograms::glsl(white, {}));
    h.setFragmentProgram("tonemapping.fp", CheckPrograms::arb(white, {}));
    EFX::Node& tonemapping = effect(Tonemapping);
    setVector4(tonemapping, "Color", 0.5f, 0.5f, 0.5f, 0.5f);
    tonemapping.addVariable("Color", Ref<Core::Variable>(new Core::FloatVariable), "color");
    const bool drawn = ShaderTest::path() != Path::None;
    h.draw(reprepared(Tonemapping), drawn);
    expectScreen(drawn ? kGreen : kBlack, "float colour");

    tonemapping.addVariable("Texture", Ref<Core::Variable>(new Core::FloatVariable), "texture");
    h.draw(reprepared(Tonemapping), false);
    expectScreen(kBlack, "float texture");
}

// --- Dither sizes at another viewport ------------------------------------

class ShaderPath800Test : public ShaderPathTest {
protected:
    ShaderPath800Test() : ShaderPathTest(800, 600) {}
};

TEST_F(ShaderPath800Test, DitherSizesFollowTheViewport)
{
    const struct {
        const char* mode;
        const char* stem;
        std::array<float, 2> size;
    } modes[] = {
        {"Average", "dither_average", {1.0f / 800.0f, 1.0f / 600.0f}},
        {"Ordered", "dither_ordered", {200.0f, 150.0f}},
        {"Random", "dither_random", {12.5f, 9.375f}},
        {"AWP", "dither_awp", {25.0f, 18.75f}},
    };
    EFX::Node& dither = effect(Dither);
    for (const auto& m : modes) {
        const std::vector<Input> size = {input("Size", 2, 1, {m.size[0], m.size[1], 0, 0})};
        h.setGLSLProgram(std::string(m.stem) + ".glsl", CheckPrograms::glsl(size, {}));
        h.setFragmentProgram(std::string(m.stem) + ".fp", CheckPrograms::arb(size, {}));
        setChoice(dither, "Dither", m.mode); // re-prepared with the mode's programs
        const bool drawn = ShaderTest::path() != Path::None;
        h.draw(dither, drawn);
        expectScreen(drawn ? kGreen : kBlack, m.mode);
    }
}

// --- Texture matrix ------------------------------------------------------

// A copied picture (an internal texture) flips t at its bind. The quad has
// t = 0 at the bottom of the screen; the fixed-function vertex stage of the
// ARB path and a GLSL vertex stage that reads gl_TextureMatrix[0] apply the
// flip, one that does not shows the texture's rows bottom up.
TEST_F(ShaderPathTest, CopiedPicturesFlipWhereTheVertexStageAppliesTheTextureMatrix)
{
    auto copied = Rend::TextureLibrary::instance().find("copied");
    h.bindTexture(0, copied);
    std::vector<uint8_t> texels;
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x) {
            const Colour& c = row < 2 ? kRed : kBlue;
            texels.insert(texels.end(), {c[0], c[1], c[2], 255});
        }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    h.unbindTexture(0, copied);
    EFX::Node& tonemapping = effect(Tonemapping);
    setString(tonemapping, "Texture", "copied");

    const struct {
        Path path;
        bool textureMatrix;
    } stages[] = {{Path::GLSL, true}, {Path::GLSL, false}, {Path::ARB, true}};
    for (const auto& stage : stages) {
        if (stage.path != ShaderTest::path())
            continue;
        SCOPED_TRACE(stage.textureMatrix ? "texture matrix applied" : "texture matrix not applied");
        h.setGLSLProgram("tonemapping.glsl", CheckPrograms::glslPicture(stage.textureMatrix));
        h.setFragmentProgram("tonemapping.fp", CheckPrograms::arbPicture());
        reprepared(Tonemapping);
        h.draw(tonemapping, true);
        // A quarter of the height from the top and from the bottom: texel
        // rows 1 and 2, away from the boundary where linear sampling mixes.
        const Pixel upper = h.pixel(512, 192);
        const Pixel lower = h.pixel(512, 576);
        const Colour& top = stage.textureMatrix ? kRed : kBlue;
        const Colour& bottom = stage.textureMatrix ? kBlue : kRed;
        EXPECT_TRUE(upper[0] == top[0] && upper[2] == top[2]) << ShaderTest::describe(upper);
        EXPECT_TRUE(lower[0] == bottom[0] && lower[2] == bottom[2]) << ShaderTest::describe(lower);
    }
}

// --- Filter coverage at 640 x 480 ----------------------------------------

class ShaderPath640Test : public ShaderPathTest {
protected:
    ShaderPath640Test() : ShaderPathTest(640, 480) {}

    // Whether the pixel (from the top left) is lit.
    bool lit(int x, int y) { return h.pixel(x, y)[0] > 128; }
};

TEST_F(ShaderPath640Test, FilterRectangleCentredOnItsPosition)
{
    const bool glsl = ShaderTest::path() == Path::GLSL;
    EFX::Node& filter = effect(Filter);
    // Nothing without the GLSL extensions, even with an ARB program of the name.
    h.setFragmentProgram(kFilterProgram, "!!ARBfp1.0\nMOV result.color, {1, 1, 1, 1};\nEND\n");
    reprepared(Filter);

    h.draw(filter, glsl);
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 240}})
        EXPECT_EQ(lit(x, y), glsl) << "defaults at " << x << "," << y;

    setVector2(filter, "Position", 0.0f, 0.0f);
    h.draw(filter, glsl);
    EXPECT_EQ(lit(0, 479), glsl);
    EXPECT_EQ(lit(319, 240), glsl);
    EXPECT_FALSE(lit(320, 479));
    EXPECT_FALSE(lit(319, 239));

    // 101 units wide about x = 320: edges at 269.5 and 370.5, so the
    // pixels 269 to 369 (centres 269.5 to 369.5) are inside.
    setVector2(filter, "Position", 320.0f, 240.0f);
    setInteger(filter, "Rect. Width", 101);
    h.draw(filter, glsl);
    EXPECT_FALSE(lit(268, 240));
    EXPECT_EQ(lit(269, 240), glsl);
    EXPECT_EQ(lit(369, 240), glsl);
    EXPECT_FALSE(lit(370, 240));
}

// --- Blend ----------------------------------------------------------------

TEST_F(ShaderPathTest, BlendAddsBaseAndDecalAndLetsGoOfThemWhenUnprepared)
{
    const bool glsl = ShaderTest::path() == Path::GLSL;
    EFX::Node& blend = effect(Blend);
    h.setGLSLProgram(kBlendProgram, CheckPrograms::vertexSection() +
        "#fragmentprogram\nuniform sampler2D Texture0;\nuniform sampler2D Texture1;\n"
        "void main() { gl_FragColor = texture2D(Texture0, gl_TexCoord[0].st) + texture2D(Texture1, gl_TexCoord[0].st); }\n");
    setString(blend, "Decal", "green.png");
    h.draw(blend, glsl);
    expectScreen(glsl ? Colour{255, 255, 0} : kBlack, "red and green");

    setString(blend, "Base", "grey.png");
    setString(blend, "Decal", "grey.png"); // one texture on both units
    h.draw(blend, glsl);
    expectScreen(glsl ? Colour{128, 128, 128} : kBlack, "grey twice");

    auto grey = Rend::TextureLibrary::instance().find("grey.png");
    auto program = h.findGLSLProgram(kBlendProgram);
    const int32_t textureHolders = grey->getCount();
    const int32_t programHolders = program->getCount();
    blend.unprepare();
    EXPECT_EQ(grey->getCount(), textureHolders - 2);
    EXPECT_EQ(program->getCount(), programHolders - (glsl ? 1 : 0));
    h.draw(blend, false);
    expectScreen(kBlack, "unprepared");
    blend.prepare();
    EXPECT_EQ(grey->getCount(), textureHolders);
    h.draw(blend, glsl);
    expectScreen(glsl ? Colour{128, 128, 128} : kBlack, "prepared again");
}

// --- Ordered dither against a CPU model ----------------------------------

// The textbook 4 x 4 Bayer matrix.
const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Threshold of a Bayer entry, as a byte: the middle of its sixteenth.
int threshold(int entry)
{
    return 16 * entry + 8;
}

// A grey ramp across 640 pixels that never equals a threshold.
int ramp(int x)
{
    const int g = x * 256 / 640;
    return g % 16 == 8 ? g + 1 : g;
}

// A ramp as "Texture" and the Bayer thresholds as "Pattern 1" (image row r
// holds matrix row r), both sampled NEAREST, through ordered-dither programs:
// white where the grey exceeds the threshold that the pattern, tiled by
// "Size", puts on the pixel.
TEST(ShaderDitherTest, OrderedDitherMatchesTheBayerMatrix)
{
    std::string bytes;
    {
        Example::DemoBuilder demo;
        Example::Picture line;
        line.width = 640;
        line.height = 1;
        for (int x = 0; x < 640; ++x)
            line.pixels.insert(line.pixels.end(), 3, static_cast<uint8_t>(ramp(x)));
        demo.addPicture("ramp.png", line);
        Example::Picture bayer;
        bayer.width = bayer.height = 4;
        for (const auto& row : kBayer)
            for (int entry : row)
                bayer.pixels.insert(bayer.pixels.end(), 3, static_cast<uint8_t>(threshold(entry)));
        demo.addPicture("bayer.png", bayer);
        demo.addGLSLProgram("dither_ordered.glsl", CheckPrograms::vertexSection() +
            "#fragmentprogram\nuniform sampler2D Texture;\nuniform sampler2D Pattern1;\nuniform vec2 Size;\n"
            "void main() {\n  float grey = texture2D(Texture, gl_TexCoord[0].st).r;\n"
            "  float limit = texture2D(Pattern1, gl_TexCoord[0].st * Size).r;\n"
            "  gl_FragColor = vec4(vec3(grey > limit ? 1.0 : 0.0), 1.0);\n}\n");
        demo.addFragmentProgram("dither_ordered.fp",
            "!!ARBfp1.0\nTEMP grey, limit, at;\nTEX grey, fragment.texcoord[0], texture[0], 2D;\n"
            "MUL at, fragment.texcoord[0], program.local[1];\nTEX limit, at, texture[1], 2D;\n"
            "SLT result.color.xyz, limit.x, grey.x;\nMOV result.color.w, 1;\nEND\n");
        Ref<EFX::Track> track(new EFX::Track);
        track->setInterval({0.0f, 100.0f});
        Ref<EFX::DitherEffect> dither(new EFX::DitherEffect);
        dither->setInterval({0.0f, 100.0f});
        setString(*dither, "Texture", "ramp.png");
        setString(*dither, "Pattern 1", "bayer.png");
        setChoice(*dither, "Dither", "Ordered");
        track->addChild(dither);
        demo.setTrack(track);
        bytes = demo.bytes();
    }
    ShaderTest::ShaderHarness h(bytes, 640, 480);
    for (const char* name : {"ramp.png", "bayer.png"})
        Rend::TextureLibrary::instance().find(name)->setFilter(0); // before the first bind makes it
    const bool drawn = ShaderTest::path() != Path::None;
    h.draw(dynamic_cast<EFX::Node&>(*h.getTrack()->getChildren().at(0)), drawn);
    const std::vector<uint8_t> frame = h.pixels();
    int mismatches = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int fromBottom = 479 - y;
            const bool white = drawn && ramp(x) > threshold(kBayer[fromBottom % 4][x % 4]);
            mismatches += frame[(static_cast<size_t>(y) * 640 + x) * 4] != (white ? 255 : 0);
        }
    EXPECT_EQ(mismatches, 0);
}

// --- The example demo ------------------------------------------------------

// The example demo's programs compile and draw on this path: every quarter
// second of its filter, noise and dither part leaves no GL error and lights
// the screen.
TEST(ShaderExampleTest, TheExampleDemosProgramsDraw)
{
    ShaderHarness h(TestSupport::TempDir::readFile(EXAMPLE_DEMO), 640, 480, "demo.ppz");
    int sections = 0;
    for (const auto& child : h.getTrack()->getChildren()) {
        const auto& section = dynamic_cast<const EFX::Node&>(*child);
        if (section.getName() != "shader filters" && section.getName() != "blend, noise and dither")
            continue;
        ++sections;
        for (float time = section.getInterval().getStart() + 0.125f; time < section.getInterval().getEnd();
             time += 0.25f) {
            EXPECT_EQ(h.frameError(time), GLenum(GL_NO_ERROR)) << time;
            const std::vector<uint8_t> frame = h.pixels();
            EXPECT_TRUE(std::any_of(frame.begin(), frame.end(), [](uint8_t b) { return b > 32 && b < 255; }))
                << time;
        }
    }
    EXPECT_EQ(sections, 2);
}

// --- Without a renderer ----------------------------------------------------

TEST(ShaderNoRendererTest, PreparingFindsNoProgramWhenNoRendererIsLeft)
{
    {
        ShaderTest::ShaderHarness h(archive(), 64, 48); // reads the extensions
    }
    ASSERT_EQ(Rend::Renderer::current, nullptr);
    EFX::DitherEffect dither; // prepared by its constructor
    const Ref<EFX::Node> others[] = {Ref<EFX::Node>(new EFX::TonemappingEffect),
        Ref<EFX::Node>(new EFX::DisplacementEffect), Ref<EFX::Node>(new EFX::FilterEffect),
        Ref<EFX::Node>(new EFX::BlendEffect)};
    for (const auto& e : others) {
        setString(*e, e == others[3] ? "Blender" : e == others[2] ? "Filter" : "Texture", "x");
        e->prepare();
    }
    EXPECT_EQ(dither.getDrawMode(), 1);
}

} // namespace
