// The texture environment applied to the driver: mode, combiner, coordinate
// generation and wrap modes, read back with glGet*. This file is built twice:
// once against the full driver and once with MESA_EXTENSION_OVERRIDE
// switching the extensions off (KELVAR_EXTENSIONS_OFF), where the fallbacks
// run for real.
#include "GLStateQuery.h"
#include "StateRecords.h"
#include "render/Extensions.h"
#include "render/Renderer.h"
#include "render/States.h"
#include "render/TextureEnv.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace StateTest;
using TestSupport::ByteWriter;
using TestSupport::GLWindow;

namespace {

// The two builds name their suites apart, so that each test has one name.
#ifdef KELVAR_EXTENSIONS_OFF
constexpr bool kFallback = true;
// In this build SUITE(TextureEnvApply) expands to TextureEnvApplyWithoutExtensions, and kFallback
// switches each expectation to the renderer's result without the extensions.
#define SUITE(name) name##WithoutExtensions
#else
constexpr bool kFallback = false;
#define SUITE(name) name
#endif

// A wrap mode that no wrap-field mode sets: whatever is read back besides it
// was set by the environment.
constexpr GLenum kUntouchedWrap = GL_MIRRORED_REPEAT;

// TextureEnv::read takes the bare record, without the class name and 0 byte that Core::read
// expects, so record.bytes() goes in as it is.
Core::Ref<Rend::TextureEnv> makeEnv(const EnvRecord& record)
{
    Core::Ref<Rend::TextureEnv> env(new Rend::TextureEnv());
    std::istringstream in(record.bytes());
    env->read(in);
    return env;
}

// Turns a colour into the float list a Check compares against.
std::vector<float> v(Color c)
{
    return {c.begin(), c.end()};
}

// GL enums go into the expected list as floats. genMode adds the coordinate as a fourth field,
// selecting which of S, T, R or Q is queried.
Check envI(GLenum name, GLenum value) { return {How::TexEnvI, name, {float(value)}}; }
Check wrap(GLenum name, GLenum value) { return {How::TexParamI, name, {float(value)}}; }
Check genMode(GLenum coordinate, GLenum mode) { return {How::TexGenI, GL_TEXTURE_GEN_MODE, {float(mode)}, coordinate}; }

// Gives the expected on or off state of the four generation flags, in the order S, T, R, Q.
std::vector<Check> generation(bool s, bool t, bool r, bool q)
{
    return {enabled(GL_TEXTURE_GEN_S, s), enabled(GL_TEXTURE_GEN_T, t), enabled(GL_TEXTURE_GEN_R, r),
            enabled(GL_TEXTURE_GEN_Q, q)};
}

// run fills these same-checks with the values read before each call, so they require that call to
// leave the four flags alone.
std::vector<Check> sameGeneration()
{
    return {same(How::Enabled, GL_TEXTURE_GEN_S), same(How::Enabled, GL_TEXTURE_GEN_T),
            same(How::Enabled, GL_TEXTURE_GEN_R), same(How::Enabled, GL_TEXTURE_GEN_Q)};
}

// a is taken by value, so the caller's vectors stay as they were.
std::vector<Check> join(std::vector<Check> a, const std::vector<Check>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An empty afterReset checks nothing after the reset. prepare runs after run has set the baseline,
// to change the state a case starts from.
struct EnvCase {
    std::string label;
    EnvRecord record;
    std::vector<Check> applied;
    std::vector<Check> afterReset = {}; // after resetTextureEnv
    std::function<void()> prepare = [] {};
};

class SUITE(TextureEnvApply) : public ::testing::Test {
protected:
    // Gives each test its own GL context for the calls and queries below.
    GLWindow window;

    void run(const std::vector<EnvCase>& cases)
    {
        // Each case starts from a fresh bound texture and a known baseline: all three wraps
        // mirrored repeat, mode replace, a grey environment colour, generation off for all four
        // coordinates and an identity model-view.
        for (const EnvCase& c : cases) {
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            for (GLenum wrapName : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
                glTexParameteri(GL_TEXTURE_2D, wrapName, kUntouchedWrap);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            const GLfloat grey[] = {0.5f, 0.5f, 0.5f, 0.5f};
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, grey);
            for (GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
                glDisable(gen);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            c.prepare();
            drainErrors();

            const auto env = makeEnv(c.record);
            // The checks are copied because captureSame fills their same-entries with the values
            // read now, before applyTextureEnv. The reset checks are captured only after apply, so
            // there "same" means unchanged by the reset.
            std::vector<Check> applied = c.applied;
            captureSame(applied);
            Rend::Renderer::applyTextureEnv(GL_TEXTURE_2D, env);
            expectAll(applied, c.label + " applied");
            std::vector<Check> afterReset = c.afterReset;
            captureSame(afterReset);
            Rend::Renderer::resetTextureEnv(GL_TEXTURE_2D, env);
            expectAll(afterReset, c.label + " reset");

            // Undoes a matrix change made by prepare, such as the eye-linear scale, before the
            // next case.
            glLoadIdentity();
            glDeleteTextures(1, &texture);
        }
    }
};

EnvRecord withWrap(uint16_t bits)
{
    EnvRecord r;
    r.wrap = bits;
    return r;
}

// Each plane gets distinct values, so a plane set on the wrong coordinate or under the wrong
// parameter shows.
EnvRecord withTexGen(int32_t texGen)
{
    EnvRecord r;
    r.texGen = texGen;
    r.planes[0] = {1, 2, 3, 4};
    r.planes[1] = {5, 6, 7, 8};
    r.planes[2] = {9, 10, 11, 12};
    r.planes[3] = {13, 14, 15, 16};
    return r;
}

TEST(SUITE(DriverExtensions), AreThoseThisRunExpects)
{
    // All nine flags must be on in the full build and off in the fallback build. Otherwise the
    // kFallback expectations elsewhere would test the wrong path.
    GLWindow window;
    const Rend::Extensions& e = Rend::extensions();
    for (bool flag : {e.ARB_texture_border_clamp, e.EXT_texture_edge_clamp, e.SGIS_texture_edge_clamp,
                      e.ATI_texture_mirror_once, e.EXT_texture3D, e.ARB_texture_cube_map, e.ARB_texture_env_combine,
                      e.EXT_blend_minmax, e.EXT_blend_func_separate})
        EXPECT_EQ(flag, !kFallback);
}

TEST_F(SUITE(TextureEnvApply), WrapModesLowestSetModeWinsPerCoordinate)
{
    // Without the extensions, border, edge and both mirror modes all come out as GL_CLAMP.
    const GLenum border = kFallback ? GL_CLAMP : GL_CLAMP_TO_BORDER;
    const GLenum edge = kFallback ? GL_CLAMP : GL_CLAMP_TO_EDGE;
    const GLenum mirror = kFallback ? GL_CLAMP : GL_MIRROR_CLAMP_ATI;
    const GLenum mirrorEdge = kFallback ? GL_CLAMP : GL_MIRROR_CLAMP_TO_EDGE_ATI;
    // R is handled only with 3-D textures.
    const auto r = [](GLenum value) {
        return kFallback ? same(How::TexParamI, GL_TEXTURE_WRAP_R) : wrap(GL_TEXTURE_WRAP_R, value);
    };
    const Check sameS = same(How::TexParamI, GL_TEXTURE_WRAP_S);
    const Check sameT = same(How::TexParamI, GL_TEXTURE_WRAP_T);
    const Check sameR = same(How::TexParamI, GL_TEXTURE_WRAP_R);
    // The default 0x18 sets repeat for S and T and nothing for R. 0x2800 sets T and R in one
    // field, each resolved on its own. 0x0000 sets no mode, so all three wraps keep their
    // mirrored-repeat baseline rather than being reset.
    run({
            {"default", EnvRecord(), {wrap(GL_TEXTURE_WRAP_S, GL_REPEAT), wrap(GL_TEXTURE_WRAP_T, GL_REPEAT), sameR}},
            // S clamp and S repeat both set: clamp, the lower mode, wins.
            {"0x0009", withWrap(0x0009), {wrap(GL_TEXTURE_WRAP_S, GL_CLAMP), sameT, sameR}},
            {"0x0080", withWrap(0x0080), {sameS, wrap(GL_TEXTURE_WRAP_T, border), sameR}},
            {"0x0200", withWrap(0x0200), {wrap(GL_TEXTURE_WRAP_S, edge), sameT, sameR}},
            {"0x0410", withWrap(0x0410), {sameS, wrap(GL_TEXTURE_WRAP_T, GL_REPEAT), sameR}},
            {"0x1000", withWrap(0x1000), {wrap(GL_TEXTURE_WRAP_S, mirror), sameT, sameR}},
            {"0x8000", withWrap(0x8000), {wrap(GL_TEXTURE_WRAP_S, mirrorEdge), sameT, sameR}},
            {"0x2800", withWrap(0x2800), {sameS, wrap(GL_TEXTURE_WRAP_T, mirror), r(edge)}},
            {"0x0104", withWrap(0x0104), {sameS, sameT, r(GL_CLAMP)}},
            {"0x4020", withWrap(0x4020), {sameS, sameT, r(GL_REPEAT)}},
            {"0x4000", withWrap(0x4000), {sameS, sameT, r(mirror)}},
            {"0x0000", withWrap(0x0000), {sameS, sameT, sameR}},
        });
}

TEST_F(SUITE(TextureEnvApply), ModesAndCombiner)
{
    // Mode 3 is blend, whose colour must reach GL_TEXTURE_ENV_COLOR. Mode 5 is combine: functions
    // 5 and 3 read back as GL_INTERPOLATE and GL_ADD_SIGNED, and rgbScale 2 reads back as an RGB
    // scale of 4.
    EnvRecord blend;
    blend.mode = 3;
    blend.color = {0.1f, 0.2f, 0.3f, 0.4f};

    EnvRecord combine;
    combine.mode = 5;
    combine.color = {0.9f, 0.9f, 0.9f, 0.9f};
    combine.functions[0] = 5;
    combine.functions[1] = 3;
    combine.sources[0] = 1;  // source 0 RGB: GL_TEXTURE0
    combine.sources[1] = 9;  // source 0 alpha: GL_PRIMARY_COLOR
    combine.sources[2] = 10; // source 1 RGB: GL_CONSTANT
    combine.sources[3] = 11; // source 1 alpha: GL_PREVIOUS
    combine.sources[4] = 0;  // source 2 RGB: GL_TEXTURE
    combine.sources[5] = 8;  // source 2 alpha: GL_TEXTURE7
    combine.operands[0] = 1;
    combine.operands[1] = 3;
    combine.operands[2] = 2;
    combine.operands[3] = 2;
    combine.operands[4] = 3;
    combine.operands[5] = 3;
    combine.rgbScale = 2;

    // Both functions, source 0 RGB, operand 0 alpha and the RGB scale are moved outside their
    // tables. Only those five parameters must stay as they were, while the rest of the combiner is
    // still set.
    EnvRecord outside = combine;
    outside.functions[0] = 8;
    outside.functions[1] = -1;
    outside.sources[0] = 12;
    outside.operands[1] = 4;
    outside.rgbScale = 3;

    EnvRecord mode6;
    mode6.mode = 6;

    const std::vector<Check> combined = {
        envI(GL_TEXTURE_ENV_MODE, GL_COMBINE),
        envI(GL_COMBINE_RGB, GL_INTERPOLATE),
        envI(GL_COMBINE_ALPHA, GL_ADD_SIGNED),
        envI(GL_SOURCE0_RGB, GL_TEXTURE0),
        envI(GL_SOURCE0_ALPHA, GL_PRIMARY_COLOR),
        envI(GL_SOURCE1_RGB, GL_CONSTANT),
        envI(GL_SOURCE1_ALPHA, GL_PREVIOUS),
        envI(GL_SOURCE2_RGB, GL_TEXTURE),
        envI(GL_SOURCE2_ALPHA, GL_TEXTURE7),
        envI(GL_OPERAND0_RGB, GL_ONE_MINUS_SRC_COLOR),
        envI(GL_OPERAND0_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
        envI(GL_OPERAND1_RGB, GL_SRC_ALPHA),
        envI(GL_OPERAND1_ALPHA, GL_SRC_ALPHA),
        envI(GL_OPERAND2_RGB, GL_ONE_MINUS_SRC_ALPHA),
        envI(GL_OPERAND2_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
        {How::TexEnvF, GL_RGB_SCALE, {4}},
        // Combine mode leaves the environment colour alone.
        same(How::TexEnvF, GL_TEXTURE_ENV_COLOR, 4),
    };
    // In the fallback expectation every combiner parameter is unchanged, each read with as many
    // values as its check in combined.
    std::vector<Check> combinerUntouched;
    for (const Check& c : combined)
        if (c.name != GL_TEXTURE_ENV_COLOR)
            combinerUntouched.push_back(same(c.how, c.name, c.expected.size()));

    const auto outsideChecks = [&] {
        std::vector<Check> checks = combined;
        for (Check& c : checks)
            if (c.name == GL_COMBINE_RGB || c.name == GL_COMBINE_ALPHA || c.name == GL_SOURCE0_RGB ||
                c.name == GL_OPERAND0_ALPHA || c.name == GL_RGB_SCALE)
                c = same(c.how, c.name);
        return checks;
    };

    // The default record's mode 2 gives modulate without touching the colour. Mode 6 leaves the
    // baseline replace mode in place.
    run({
            {"modulate", EnvRecord(), {envI(GL_TEXTURE_ENV_MODE, GL_MODULATE), same(How::TexEnvF, GL_TEXTURE_ENV_COLOR, 4)}},
            {"blend", blend, {envI(GL_TEXTURE_ENV_MODE, GL_BLEND), {How::TexEnvF, GL_TEXTURE_ENV_COLOR, v(blend.color)}}},
            // Without the combine extension neither the mode nor the combiner is touched.
            {"combine", combine, kFallback ? combinerUntouched : combined},
            {"combine indices outside", outside, kFallback ? combinerUntouched : outsideChecks()},
            {"mode 6", mode6, {same(How::TexEnvI, GL_TEXTURE_ENV_MODE)}},
        });
}

TEST_F(SUITE(TextureEnvApply), CoordinateGeneration)
{
    // Builds one float check per coordinate of the given plane parameter, from values[0] for S to
    // values[3] for Q.
    const auto planes = [](GLenum plane, std::array<Color, 4> values) {
        std::vector<Check> checks;
        const GLenum coordinates[] = {GL_S, GL_T, GL_R, GL_Q};
        for (int i = 0; i < 4; ++i)
            checks.push_back({How::TexGenF, plane, v(values[i]), coordinates[i]});
        return checks;
    };
    // These are the planes withTexGen writes. Under the eye-linear scale by 2 the first reads back
    // as (0.5, 1, 1.5, 4), with w unscaled.
    const std::array<Color, 4> stored = {Color{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    // Eye planes are taken through the inverse of the model-view matrix
    // current when they are set: a scale by 2 halves x, y and z.
    const std::array<Color, 4> eye = {Color{0.5f, 1, 1.5f, 4}, {2.5f, 3, 3.5f, 8}, {4.5f, 5, 5.5f, 12},
                                      {6.5f, 7, 7.5f, 16}};
    const auto all = [](GLenum mode) {
        return std::vector<Check>{genMode(GL_S, mode), genMode(GL_T, mode), genMode(GL_R, mode), genMode(GL_Q, mode)};
    };
    // Turns all four flags on, so a case that clears them, or must keep them, shows it.
    const auto enableAll = [] {
        for (GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
            glEnable(gen);
    };
    // Reflection and normal maps turn S, T and R on and leave Q off. Without the cube-map
    // extension the flags and the S mode must stay as they were, and the reset changes nothing
    // either.
    const auto cube = [&](GLenum mode) {
        if (kFallback)
            return join(sameGeneration(), {same(How::TexGenI, GL_TEXTURE_GEN_MODE, 1, GL_S)});
        return join(generation(true, true, true, false),
                    {genMode(GL_S, mode), genMode(GL_T, mode), genMode(GL_R, mode)});
    };
    const auto cubeReset = kFallback ? sameGeneration() : generation(false, false, false, false);

    // Modes 0 and 2 to 4 turn all four flags off on reset, and so do 5 and 6 unless the build is
    // the fallback one.
    run({
            {"off", withTexGen(0), generation(false, false, false, false), generation(false, false, false, false),
             enableAll},
            {"sphere map", withTexGen(2),
             join(generation(true, true, false, false), {genMode(GL_S, GL_SPHERE_MAP), genMode(GL_T, GL_SPHERE_MAP)}),
             generation(false, false, false, false)},
            {"object linear", withTexGen(3),
             join(join(generation(true, true, true, true), all(GL_OBJECT_LINEAR)), planes(GL_OBJECT_PLANE, stored)),
             generation(false, false, false, false)},
            {"eye linear", withTexGen(4),
             join(join(generation(true, true, true, true), all(GL_EYE_LINEAR)), planes(GL_EYE_PLANE, eye)),
             generation(false, false, false, false), [] { glScalef(2, 2, 2); }},
            {"reflection map", withTexGen(5), cube(GL_REFLECTION_MAP), cubeReset},
            {"normal map", withTexGen(6), cube(GL_NORMAL_MAP), cubeReset},
            // 1 and anything from 7 on leave generation as it is, and so does
            // resetting them.
            {"keep", withTexGen(1), sameGeneration(), sameGeneration(), enableAll},
            {"7", withTexGen(7), sameGeneration(), sameGeneration(), enableAll},
            {"-1", withTexGen(-1), sameGeneration(), sameGeneration(), enableAll},
        });
}

TEST(SUITE(BlendEquation), AndSeparateFactorsNeedTheirExtensions)
{
    GLWindow window;
    Rend::Renderer& renderer = window.app;
    // resetStates gives a known blend baseline before the record is applied.
    renderer.resetStates();
    // Separate: one, one for colour; zero, source alpha for alpha; maximum.
    ByteWriter record;
    // The record is enabled, flag 1, separate, colour factors 1 and 1, alpha factors 0 and 4,
    // equation 3 and a zero colour. In the full build these read back as GL_ONE, GL_ONE, GL_ZERO,
    // GL_SRC_ALPHA and GL_MAX.
    record.u8(1).u8(1).u8(1).i32(1).i32(1).i32(0).i32(4).i32(3);
    colour(record, {0, 0, 0, 0});
    Rend::BlendState state;
    std::istringstream in(record.data());
    // BlendState::read takes the record without a class name, as TextureEnv::read does in makeEnv.
    state.read(in);
    renderer.applyBlendState(&state);
    // Without the extensions the equation stays and both factors pairs are one, one.
    expectAll({enabled(GL_BLEND, true), integer(GL_BLEND_EQUATION_RGB, {float(kFallback ? GL_FUNC_ADD : GL_MAX)}),
               integer(GL_BLEND_SRC_RGB, {GL_ONE}), integer(GL_BLEND_DST_RGB, {GL_ONE}),
               integer(GL_BLEND_SRC_ALPHA, {float(kFallback ? GL_ONE : GL_ZERO)}),
               integer(GL_BLEND_DST_ALPHA, {float(kFallback ? GL_ONE : GL_SRC_ALPHA)})},
              "separate max");
}

} // namespace
