// The program blur and the glow on the program path that the driver's
// extensions select: this file is built twice, with the GLSL extensions and
// with GL_ARB_fragment_shader removed (the ARB path). Test programs written
// for both paths do simple arithmetic on their input, and the destination is
// read back with glGetTexImage.
#include "BlurHarness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace BlurTest;
using BlurModel::Picture;
using BlurModel::RGBA;
using Example::setFloat;
using Example::setInteger;
using Example::setVector4;
using ShaderTest::Path;

const std::string kVertex = "#vertexprogram\nvoid main() {\n  gl_Position = ftransform();\n"
                            "  gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;\n}\n#fragmentprogram\n";

// Output = input + factor (+ color): the glow's colour goes to local
// parameter 2, which the blur never sets (it stays 0).
const std::string kAddGLSL = kVertex + "uniform sampler2D Texture0;\nuniform float factor;\nuniform vec3 color;\n"
                                       "void main() { gl_FragColor = texture2D(Texture0, gl_TexCoord[0].st) + "
                                       "vec4(vec3(factor) + color, 0.0); }\n";
const std::string kAddARB = "!!ARBfp1.0\nTEMP t;\nTEX t, fragment.texcoord[0], texture[0], 2D;\n"
                            "ADD t.xyz, t, program.local[0].xxxx;\nADD t.xyz, t, program.local[2];\n"
                            "MOV result.color, t;\nEND\n";

// Output = factor x (input at st - scale + at st + at st + scale).
const std::string kThreeTapGLSL =
    kVertex + "uniform sampler2D Texture0;\nuniform vec2 scale;\nuniform float factor;\n"
              "void main() {\n  vec2 st = gl_TexCoord[0].st;\n"
              "  gl_FragColor = factor * (texture2D(Texture0, st - scale) + texture2D(Texture0, st) + "
              "texture2D(Texture0, st + scale));\n}\n";
const std::string kThreeTapARB = "!!ARBfp1.0\nTEMP a, b, st;\nMOV st, fragment.texcoord[0];\n"
                                 "SUB st.xy, fragment.texcoord[0], program.local[1];\nTEX a, st, texture[0], 2D;\n"
                                 "TEX b, fragment.texcoord[0], texture[0], 2D;\nADD a, a, b;\n"
                                 "ADD st.xy, fragment.texcoord[0], program.local[1];\nTEX b, st, texture[0], 2D;\n"
                                 "ADD a, a, b;\nMUL result.color, a, program.local[0].xxxx;\nEND\n";

// The input as it is, read from one ARB unit.
std::string arbUnit(int unit)
{
    return "!!ARBfp1.0\nTEX result.color, fragment.texcoord[0], texture[" + std::to_string(unit) + "], 2D;\nEND\n";
}

Picture solid(RGBA c)
{
    return Picture(kSize, kSize, c);
}

class BlurProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(ShaderTest::path(), Path::None); }

    // Both programs of the effect's stem replaced; the effect prepared anew.
    EFX::Node& withPrograms(size_t slot, const std::string& glsl, const std::string& arb)
    {
        const std::string stem = slot == Glow ? "glow" : "blur";
        h.setGLSLProgram(stem + ".glsl", glsl);
        h.setFragmentProgram(stem + ".fp", arb);
        return h.reprepared(slot);
    }

    BlurHarness h;
};

// With output = input + weight, the destination ends at Source + the sum of
// the weights of all passes: 2 x Iterations passes, Iterations clamped to 64
// (100 gives 128 passes, not 200), and a Source that only the first reads
// (the destination starts far from it). The glow's Multiply and Color reach
// only the first pass.
TEST_F(BlurProgramTest, EveryPassAddsItsWeightOnce)
{
    const RGBA source{10, 20, 30, 255};
    const struct {
        size_t slot;
        int32_t iterations;
        float factor, multiply;
        RGBA color;
        float added; // the weights summed over the passes, in 1/255
    } cases[] = {
        {Blur, 0, 4, 0, {}, 0},
        {Blur, -1, 4, 0, {}, 0},
        {Blur, 1, 4, 0, {}, 8},
        {Blur, 3, 4, 0, {}, 24},
        {Blur, 100, 1, 0, {}, 128},
        {Glow, 0, 2, 10, {5, 6, 7, 9}, 0},
        {Glow, 1, 2, 10, {5, 6, 7, 9}, 10 + 2},
        {Glow, 3, 2, 10, {5, 6, 7, 9}, 10 + 5 * 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kSlotNames[c.slot]) + " " + std::to_string(c.iterations));
        EFX::Node& e = withPrograms(c.slot, kAddGLSL, kAddARB);
        BlurHarness::upload("source", solid(source));
        const RGBA before{200, 200, 200, 255};
        BlurHarness::upload("destination", solid(before));
        setInteger(e, "Iterations", c.iterations);
        setFloat(e, "Factor", c.factor / 255.0f);
        if (c.slot == Glow) {
            setFloat(e, "Multiply", c.multiply / 255.0f);
            setVector4(e, "Color", c.color[0] / 255.0f, c.color[1] / 255.0f, c.color[2] / 255.0f, c.color[3] / 255.0f);
        }
        h.draw(e, true);
        const Picture got = BlurHarness::read("destination");
        for (size_t k = 0; k < 3; ++k) {
            const float colour = c.iterations > 0 ? c.color[k] : 0.0f;
            const float want = c.iterations > 0 ? source[k] + c.added + colour : before[k];
            EXPECT_NEAR(got.at(5, 9)[k], want, 1.0f) << k;
            EXPECT_EQ(got.at(0, 0)[k], got.at(kSize - 1, kSize - 1)[k]) << k;
        }
    }
}

// The ARB program blur gives its input on units 2, 1 and 0 (the glow on 0
// only): a program reading any of the three sees the Source, then the
// destination, unchanged.
TEST_F(BlurProgramTest, ArbBlurReadsItsInputOnUnitsTwoOneAndZero)
{
    if (ShaderTest::path() != Path::ARB)
        GTEST_SKIP() << "ARB path only";
    const Picture source = BlurModel::noise(kSize, kSize, 21);
    for (const int unit : {2, 1, 0}) {
        SCOPED_TRACE(unit);
        EFX::Node& e = withPrograms(Blur, kAddGLSL, arbUnit(unit));
        BlurHarness::upload("source", source);
        BlurHarness::upload("destination", solid({0, 0, 0, 0}));
        h.draw(e, true);
        EXPECT_EQ(BlurHarness::read("destination").px, source.px);
    }
}

// A GLSL program without the sampler "Texture0" gets no input, and its
// passes are still drawn and copied.
TEST_F(BlurProgramTest, WithoutTheSamplerPassesAreStillDrawn)
{
    if (ShaderTest::path() != Path::GLSL)
        GTEST_SKIP() << "GLSL path only";
    const std::string constant = kVertex + "uniform sampler2D Other;\nvoid main() { gl_FragColor = "
                                           "vec4(0.25, 0.5, 0.75, 1.0) + 0.0 * texture2D(Other, vec2(0.5)); }\n";
    for (const size_t slot : {Blur, Glow}) {
        EFX::Node& e = withPrograms(slot, constant, kAddARB);
        BlurHarness::upload("destination", solid({0, 0, 0, 0}));
        h.draw(e, true);
        EXPECT_NEAR(BlurHarness::read("destination").at(3, 4)[1], 128.0f, 1.0f) << kSlotNames[slot];
    }
}

// The three-tap program's passes on the CPU: taps at the fragment's
// coordinate (with the t-flip undone by texture matrix 0, the picture stays
// upright) and a step either side, clamped to the border for the blur and
// repeated for the glow; each pass stored as 8 bits.
Picture threeTapPass(const Picture& in, float factor, float ds, float dt, BlurModel::Wrap wrap)
{
    Picture out(in.w, in.h);
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            const float s = (x + 0.5f) / in.w;
            const float t = (y + 0.5f) / in.h;
            const RGBA a = BlurModel::sample(in, s - ds, t - dt, wrap);
            const RGBA b = BlurModel::sample(in, s, t, wrap);
            const RGBA c = BlurModel::sample(in, s + ds, t + dt, wrap);
            for (size_t k = 0; k < 4; ++k)
                out.at(x, y)[k] = factor * (a[k] + b[k] + c[k]);
            out.at(x, y) = BlurModel::round8(out.at(x, y));
        }
    return out;
}

// Measured on llvmpipe: within 1/255 per pass.
TEST_F(BlurProgramTest, ThreeTapProgramMatchesTheModel)
{
    const Picture source = BlurModel::noise(kSize, kSize, 33);
    const float third = 1.0f / 3.0f;
    for (const size_t slot : {Blur, Glow})
        for (const int32_t iterations : {1, 2}) {
            SCOPED_TRACE(std::string(kSlotNames[slot]) + " " + std::to_string(iterations));
            EFX::Node& e = withPrograms(slot, kThreeTapGLSL, kThreeTapARB);
            BlurHarness::upload("source", source);
            setInteger(e, "Iterations", iterations);
            setFloat(e, "Factor", third);
            if (slot == Glow)
                setFloat(e, "Multiply", third);
            h.draw(e, true);
            const BlurModel::Wrap wrap = slot == Glow ? BlurModel::Wrap::Repeat : BlurModel::Wrap::Clamp;
            Picture want = source;
            for (int32_t i = 0; i < iterations; ++i) {
                want = threeTapPass(want, third, 1.0f / kSize, 0.0f, wrap);
                want = threeTapPass(want, third, 0.0f, 1.0f / kSize, wrap);
            }
            const BlurModel::Difference d = BlurModel::difference(BlurHarness::read("destination"), want, true);
            EXPECT_LE(d.largest, 2.0f * iterations);
            EXPECT_LT(d.mean, 0.5);
        }
}

// A picture with distinct top and bottom halves stays the right way up
// through each pass when the vertex stage applies texture matrix 0. Pairs
// of passes that each turned an internal texture over would cancel out; a
// picture texture, which binds without the flip, shows it.
TEST_F(BlurProgramTest, PicturesStayUpright)
{
    const std::string passGLSL = kVertex + "uniform sampler2D Texture0;\nvoid main() { gl_FragColor = "
                                           "texture2D(Texture0, gl_TexCoord[0].st); }\n";
    for (const char* source : {"source", "halves.png"})
        for (const size_t slot : {Blur, Glow})
            for (const int32_t iterations : {1, 2}) {
                SCOPED_TRACE(std::string(source) + " " + kSlotNames[slot] + " " + std::to_string(iterations));
                EFX::Node& e = withPrograms(slot, passGLSL, arbUnit(0));
                Example::setString(e, "Source", source);
                BlurHarness::upload("source", halves());
                setInteger(e, "Iterations", iterations);
                h.draw(e, true);
                EXPECT_EQ(BlurHarness::read("destination").px, halves().px);
            }
}

// The example demo's programs (in the test archive) on this path: a solid picture stays solid
// away from the edges, each pass scaling it by "factor", and the glow's first
// pass adding its colour.
TEST_F(BlurProgramTest, ExampleProgramsWeightTheirFiveTaps)
{
    for (const size_t slot : {Blur, Glow}) {
        SCOPED_TRACE(kSlotNames[slot]);
        EFX::Node& e = h.reprepared(slot);
        BlurHarness::upload("source", solid({200, 100, 40, 255}));
        setFloat(e, "Factor", 0.5f);
        if (slot == Glow) {
            setFloat(e, "Multiply", 1.0f);
            setVector4(e, "Color", 0.2f, 0.0f, 0.0f, 1.0f);
        }
        h.draw(e, true);
        const RGBA got = BlurHarness::read("destination").at(kSize / 2, kSize / 2);
        // Blur: a quarter after two passes at 0.5, alpha too. Glow: the
        // first pass at Multiply 1 plus the colour, then one pass at 0.5; the
        // glow keeps alpha.
        const RGBA want = slot == Blur ? RGBA{50, 25, 10, 63.75f} : RGBA{(200 + 51) / 2.0f, 50, 20, 255};
        for (size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], want[k], 1.5f) << k;
    }
}

} // namespace
