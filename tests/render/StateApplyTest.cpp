// Applying state objects to the driver: for every kind a table of objects,
// each applied through a state set, the driver's own state read back, then
// restored and read back again. Indices outside their tables must leave the
// driver's state alone and raise no GL error.
#include "GLStateQuery.h"
#include "StateRecords.h"
#include "core/CoreCreators.h"
#include "render/ARBProgram.h"
#include "render/Extensions.h"
#include "render/GLSLProgram.h"
#include "render/InternalTexture.h"
#include "render/ProgramState.h"
#include "render/RendCreators.h"
#include "render/Shader.h"
#include "render/StateMask.h"
#include "render/States.h"
#include "render/TextureLibrary.h"
#include "render/TextureState.h"
#include "support/ByteWriter.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace StateTest;
using TestSupport::ByteWriter;
using TestSupport::GLWindow;

namespace {

using StateTest::Color;
using StateTest::colour;

// A state object read from its record.
template <class T>
Core::Ref<Rend::State> make(const ByteWriter& record)
{
    // The record is read into a new T. The peek check fails the test if the reader left bytes
    // unread, so a record written for a different layout shows up here.
    Core::Ref<T> state(new T());
    std::istringstream in(record.data());
    state->read(in);
    EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
    return state;
}

// Converts a colour to the float vector that real() checks compare against.
std::vector<float> v(Color c)
{
    return {c.begin(), c.end()};
}

// Each case pairs a label for failure messages with the state and the checks expected after
// applying it.
struct Case {
    std::string label;
    Core::Ref<Rend::State> state;
    std::vector<Check> applied;
};

class StateApply : public ::testing::Test {
protected:
    // The renderer member is a reference into window, so window must be declared first and
    // constructed before it.
    GLWindow window;
    Rend::Renderer& renderer = window.app;

    // Every test starts with no state kind masked and the frame defaults in the driver.
    void SetUp() override
    {
        renderer.enableAllStates();
        renderer.resetStates();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }

    // Each case starts from the frame defaults, is applied through a state
    // set and restored again.
    void run(const std::vector<Case>& cases, const std::vector<Check>& restored)
    {
        // Each case starts again from enabled kinds and reset defaults, so no case depends on what
        // an earlier one left.
        for (const Case& c : cases) {
            renderer.enableAllStates();
            renderer.resetStates();
            drainErrors();
            Core::Ref<Rend::Shader> shader(new Rend::Shader("case"));
            shader->addState(c.state);
            std::vector<Check> applied = c.applied;
            // The same() checks are filled from the driver before apply and compared after it. So
            // same() means apply left that value as resetStates set it.
            captureSame(applied);
            shader->apply(&renderer);
            expectAll(applied, c.label + " applied");
            shader->restore(&renderer);
            expectAll(restored, c.label + " restored");
        }
    }
};

TEST_F(StateApply, AlphaTest)
{
    // These are the frame defaults for the alpha test. Restoring any alpha state must return the
    // driver to them.
    const std::vector<Check> off = {enabled(GL_ALPHA_TEST, false), integer(GL_ALPHA_TEST_FUNC, {GL_ALWAYS}),
                                    real(GL_ALPHA_TEST_REF, {0})};
    // For an index outside the function table, the enable still applies. Both the function and the
    // reference stay as reset left them, even though the record carries 0.5.
    const auto kept = [](bool on) {
        return std::vector<Check>{enabled(GL_ALPHA_TEST, on), same(How::Integer, GL_ALPHA_TEST_FUNC),
                                  same(How::Float, GL_ALPHA_TEST_REF)};
    };
    // Index 4 gives GL_GREATER with its reference. Indices 8 and -1 lie outside the table. The
    // disabled record changes nothing beyond the enable, so it ends on the defaults.
    run({
            // Index 2 of the alpha table is GL_EQUAL (GL_LEQUAL for depth and stencil).
            {"equal", make<Rend::AlphaState>(ByteWriter().u8(1).i32(2).f32(0.5f)),
             {enabled(GL_ALPHA_TEST, true), integer(GL_ALPHA_TEST_FUNC, {GL_EQUAL}), real(GL_ALPHA_TEST_REF, {0.5f})}},
            {"greater", make<Rend::AlphaState>(ByteWriter().u8(1).i32(4).f32(0.25f)),
             {enabled(GL_ALPHA_TEST, true), integer(GL_ALPHA_TEST_FUNC, {GL_GREATER}),
              real(GL_ALPHA_TEST_REF, {0.25f})}},
            {"disabled", make<Rend::AlphaState>(ByteWriter().u8(0).i32(4).f32(0.75f)), off},
            {"index 8", make<Rend::AlphaState>(ByteWriter().u8(1).i32(8).f32(0.5f)), kept(true)},
            {"index -1", make<Rend::AlphaState>(ByteWriter().u8(1).i32(-1).f32(0.5f)), kept(true)},
        },
        off);
}

// The equation is expected for both RGB and alpha, and the four factors separately.
std::vector<Check> blendChecks(bool on, GLenum equation, GLenum src, GLenum dst, GLenum srcAlpha, GLenum dstAlpha)
{
    return {enabled(GL_BLEND, on),
            integer(GL_BLEND_EQUATION_RGB, {float(equation)}),
            integer(GL_BLEND_EQUATION_ALPHA, {float(equation)}),
            integer(GL_BLEND_SRC_RGB, {float(src)}),
            integer(GL_BLEND_DST_RGB, {float(dst)}),
            integer(GL_BLEND_SRC_ALPHA, {float(srcAlpha)}),
            integer(GL_BLEND_DST_ALPHA, {float(dstAlpha)})};
}

ByteWriter blend(uint8_t on, uint8_t separate, int32_t src, int32_t dst, int32_t srcAlpha, int32_t dstAlpha,
                 int32_t equation)
{
    ByteWriter w;
    w.u8(on).u8(1).u8(separate).i32(src).i32(dst).i32(srcAlpha).i32(dstAlpha).i32(equation);
    colour(w, {0.5f, 0.5f, 0.5f, 0.5f});
    return w;
}

TEST_F(StateApply, Blend)
{
    // These are the reset defaults: source alpha, one minus source alpha, and add.
    const auto off =
        blendChecks(false, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto defaultsOn =
        blendChecks(true, GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Record (1,0,1,1,0,0,3) maps factor 1 to GL_ONE and equation 3 to GL_MAX. Because separate is
    // 0, the alpha factors copy the RGB ones. With separate 1, alpha indices 1 and 0 give GL_ONE
    // and GL_ZERO. Factors 9 and 11 give the constant factors, and equation 5 gives reverse
    // subtract. Factor 2 is GL_DST_COLOR. A single factor index out of range, such as 13, 12 or
    // 99, leaves all four factors at the defaults. Equation 6 or -1 leaves the equation as well.
    run({
            {"additive max", make<Rend::BlendState>(blend(1, 0, 1, 1, 0, 0, 3)),
             blendChecks(true, GL_MAX, GL_ONE, GL_ONE, GL_ONE, GL_ONE)},
            {"separate subtract", make<Rend::BlendState>(blend(1, 1, 4, 5, 1, 0, 4)),
             blendChecks(true, GL_FUNC_SUBTRACT, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO)},
            {"reverse subtract, constant factors", make<Rend::BlendState>(blend(1, 0, 9, 11, 0, 0, 5)),
             blendChecks(true, GL_FUNC_REVERSE_SUBTRACT, GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_ALPHA,
                         GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_ALPHA)},
            // Entry 0 of the equation table is no GL enum: the call is skipped.
            {"equation 0", make<Rend::BlendState>(blend(1, 0, 2, 0, 0, 0, 0)),
             blendChecks(true, GL_FUNC_ADD, GL_DST_COLOR, GL_ZERO, GL_DST_COLOR, GL_ZERO)},
            {"equation 6, source 13", make<Rend::BlendState>(blend(1, 0, 13, 1, 0, 0, 6)), defaultsOn},
            {"destination 12", make<Rend::BlendState>(blend(1, 0, 1, 12, 0, 0, -1)), defaultsOn},
            {"separate alpha source 99", make<Rend::BlendState>(blend(1, 1, 1, 1, 99, 0, 1)), defaultsOn},
            {"disabled", make<Rend::BlendState>(blend(0, 1, 1, 1, 1, 1, 3)), off},
        },
        off);
}

TEST_F(StateApply, Cull)
{
    // The checks cover enable, culled face, front-face winding and the two-sided lighting flag.
    const auto checks = [](bool on, GLenum cull, GLenum front, int twoSided) {
        return std::vector<Check>{enabled(GL_CULL_FACE, on), integer(GL_CULL_FACE_MODE, {float(cull)}),
                                  integer(GL_FRONT_FACE, {float(front)}),
                                  integer(GL_LIGHT_MODEL_TWO_SIDE, {float(twoSided)})};
    };
    // The record fields are enable, two-sided flag, culled-face index and winding index. Face 1 is
    // GL_FRONT, face 2 is both faces, and winding 0 is GL_CW. Indices 3 and 2 lie outside their
    // tables and keep back and counter-clockwise, but the two-sided flag still applies.
    run({
            {"front, clockwise, two-sided", make<Rend::CullState>(ByteWriter().u8(1).u8(1).i32(1).i32(0)),
             checks(true, GL_FRONT, GL_CW, 1)},
            // A disabled state still sets its faces and lighting model.
            {"disabled", make<Rend::CullState>(ByteWriter().u8(0).u8(0).i32(2).i32(0)),
             checks(false, GL_FRONT_AND_BACK, GL_CW, 0)},
            {"indices 3 and 2", make<Rend::CullState>(ByteWriter().u8(1).u8(1).i32(3).i32(2)),
             checks(true, GL_BACK, GL_CCW, 1)},
        },
        checks(true, GL_BACK, GL_CCW, 0));

    // A null cull state resets culling to off, back faces, counter-clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glFrontFace(GL_CW);
    // Unlike the other kinds, which ignore a null state, a null cull state writes the reset
    // values.
    renderer.applyCullState(nullptr);
    expectAll(checks(false, GL_BACK, GL_CCW, 0), "null");
}

TEST_F(StateApply, DitherAndLogicOp)
{
    run({{"dither on", make<Rend::DitherState>(ByteWriter().u8(1)), {enabled(GL_DITHER, true)}},
         {"dither off", make<Rend::DitherState>(ByteWriter().u8(0)), {enabled(GL_DITHER, false)}}},
        {enabled(GL_DITHER, false)});
    // Logic op index 6 is GL_AND and 15 is GL_OR_INVERTED. Index 16 lies outside the table, so the
    // operation keeps its mode while the enable still applies.
    run({{"and", make<Rend::LogicOpState>(ByteWriter().u8(1).i32(6)),
          {enabled(GL_COLOR_LOGIC_OP, true), integer(GL_LOGIC_OP_MODE, {GL_AND})}},
         {"or inverted", make<Rend::LogicOpState>(ByteWriter().u8(1).i32(15)),
          {enabled(GL_COLOR_LOGIC_OP, true), integer(GL_LOGIC_OP_MODE, {GL_OR_INVERTED})}},
         {"index 16", make<Rend::LogicOpState>(ByteWriter().u8(1).i32(16)),
          {enabled(GL_COLOR_LOGIC_OP, true), same(How::Integer, GL_LOGIC_OP_MODE)}},
         {"disabled", make<Rend::LogicOpState>(ByteWriter().u8(0).i32(6)), {enabled(GL_COLOR_LOGIC_OP, false)}}},
        {enabled(GL_COLOR_LOGIC_OP, false)});
}

// The record fields are enable, start, end, density, colour, mode index and hint index.
ByteWriter fog(uint8_t on, float start, float end, float density, Color c, int32_t mode, int32_t hint)
{
    ByteWriter w;
    w.u8(on).f32(start).f32(end).f32(density);
    colour(w, c).i32(mode).i32(hint);
    return w;
}

TEST_F(StateApply, Fog)
{
    const Color grey{0.1f, 0.2f, 0.3f, 0.4f};
    // Mode 0, 1 and 2 map to linear, exp and exp2. Hint 0 is GL_FASTEST and 1 is GL_NICEST.
    // Out-of-range mode 3 and hint 2 keep their values. Start and end are still set. Restoring
    // only needs fog off.
    run({
            {"exp", make<Rend::FogState>(fog(1, 2, 10, 0.5f, grey, 1, 0)),
             {enabled(GL_FOG, true), integer(GL_FOG_MODE, {GL_EXP}), real(GL_FOG_DENSITY, {0.5f}),
              real(GL_FOG_START, {2}), real(GL_FOG_END, {10}), real(GL_FOG_COLOR, v(grey)),
              integer(GL_FOG_HINT, {GL_FASTEST})}},
            {"linear", make<Rend::FogState>(fog(1, -1, 1, 0.25f, {1, 1, 1, 1}, 0, 1)),
             {enabled(GL_FOG, true), integer(GL_FOG_MODE, {GL_LINEAR}), real(GL_FOG_DENSITY, {0.25f}),
              real(GL_FOG_START, {-1}), real(GL_FOG_END, {1}), integer(GL_FOG_HINT, {GL_NICEST})}},
            {"exp2", make<Rend::FogState>(fog(1, 0, 1, 1, grey, 2, 1)),
             {enabled(GL_FOG, true), integer(GL_FOG_MODE, {GL_EXP2})}},
            // Mode and hint outside their tables, and a density GL refuses.
            {"mode 3, hint 2, density -1", make<Rend::FogState>(fog(1, 3, 4, -1, grey, 3, 2)),
             {enabled(GL_FOG, true), same(How::Integer, GL_FOG_MODE), same(How::Integer, GL_FOG_HINT),
              same(How::Float, GL_FOG_DENSITY), real(GL_FOG_START, {3}), real(GL_FOG_END, {4})}},
            {"disabled", make<Rend::FogState>(fog(0, 3, 4, 1, grey, 1, 0)),
             {enabled(GL_FOG, false), same(How::Integer, GL_FOG_MODE)}},
        },
        {enabled(GL_FOG, false)});
}

// The record fields are enable, face index, colour-material index, the ambient, diffuse, specular
// and emission colours, and shininess.
ByteWriter material(uint8_t on, int32_t face, int32_t colorMaterial, Color ambient, Color diffuse, Color specular,
                    Color emission, float shininess)
{
    ByteWriter w;
    w.u8(on).i32(face).i32(colorMaterial);
    for (const Color& c : {ambient, diffuse, specular, emission})
        colour(w, c);
    w.f32(shininess);
    return w;
}

TEST_F(StateApply, Material)
{
    const Color a{0.1f, 0.2f, 0.3f, 1}, d{0.4f, 0.5f, 0.6f, 1}, s{0.7f, 0.8f, 0.9f, 1}, e{0.2f, 0.1f, 0, 1};
    const auto colourMaterial = [](GLenum face, GLenum parameter, Color current) {
        return std::vector<Check>{enabled(GL_COLOR_MATERIAL, true), integer(GL_COLOR_MATERIAL_FACE, {float(face)}),
                                  integer(GL_COLOR_MATERIAL_PARAMETER, {float(parameter)}),
                                  real(GL_CURRENT_COLOR, v(current))};
    };
    // Face index 2 sends every colour and the shininess to both the front and the back material.
    std::vector<Check> materials = {enabled(GL_COLOR_MATERIAL, false)};
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        materials.push_back({How::MaterialF, GL_AMBIENT, v(a), face});
        materials.push_back({How::MaterialF, GL_DIFFUSE, v(d), face});
        materials.push_back({How::MaterialF, GL_SPECULAR, v(s), face});
        materials.push_back({How::MaterialF, GL_EMISSION, v(e), face});
        materials.push_back({How::MaterialF, GL_SHININESS, {20}, face});
    }
    // Colour-material index 0 leaves colour material off. Index 2 is GL_DIFFUSE, and the current
    // colour becomes the diffuse colour. Index 5 and face 3 lie outside their tables and keep the
    // reset face and parameter. Shininess 200 lies outside GL's 0 to 128 range, so it is refused
    // while ambient is still set. Restoring gives the defaults: ambient and diffuse on both faces,
    // grey 0.8.
    run({
            {"front diffuse", make<Rend::MaterialState>(material(1, 0, 2, a, d, s, e, 20)),
             colourMaterial(GL_FRONT, GL_DIFFUSE, d)},
            {"no colour material", make<Rend::MaterialState>(material(1, 2, 0, a, d, s, e, 20)), materials},
            // A disabled material still sets the current colour.
            {"disabled", make<Rend::MaterialState>(material(0, 0, 1, a, d, s, e, 20)),
             colourMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, d)},
            {"colour material 5", make<Rend::MaterialState>(material(1, 0, 5, a, d, s, e, 20)),
             {same(How::Enabled, GL_COLOR_MATERIAL), same(How::Integer, GL_COLOR_MATERIAL_FACE),
              same(How::Integer, GL_COLOR_MATERIAL_PARAMETER), same(How::Float, GL_CURRENT_COLOR, 4)}},
            {"face 3", make<Rend::MaterialState>(material(1, 3, 1, a, d, s, e, 20)),
             {enabled(GL_COLOR_MATERIAL, true), same(How::Integer, GL_COLOR_MATERIAL_FACE),
              same(How::Integer, GL_COLOR_MATERIAL_PARAMETER), real(GL_CURRENT_COLOR, v(d))}},
            {"shininess 200", make<Rend::MaterialState>(material(1, 0, 0, a, d, s, e, 200)),
             {enabled(GL_COLOR_MATERIAL, false), {How::MaterialF, GL_AMBIENT, v(a), GL_FRONT},
              same(How::MaterialF, GL_SHININESS, 1, GL_FRONT)}},
        },
        colourMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, {0.8f, 0.8f, 0.8f, 1}));
}

TEST_F(StateApply, Polygon)
{
    // GL_POLYGON_MODE reads back two values, the front mode then the back mode.
    const auto checks = [](GLenum front, GLenum back, GLenum shade) {
        return std::vector<Check>{integer(GL_POLYGON_MODE, {float(front), float(back)}),
                                  integer(GL_SHADE_MODEL, {float(shade)})};
    };
    // The record fields are enable, mode index, face index and shade index. Mode 1 is lines, mode
    // 0 is points, face 2 is both faces and face 0 is the front. Shade 0 is flat and shade 1 is
    // smooth. A mode or face index out of range keeps both polygon modes, but a valid shade index
    // is still applied.
    run({
            {"lines, flat", make<Rend::PolygonState>(ByteWriter().u8(1).i32(1).i32(2).i32(0)),
             checks(GL_LINE, GL_LINE, GL_FLAT)},
            {"front points", make<Rend::PolygonState>(ByteWriter().u8(1).i32(0).i32(0).i32(1)),
             checks(GL_POINT, GL_FILL, GL_SMOOTH)},
            {"disabled", make<Rend::PolygonState>(ByteWriter().u8(0).i32(1).i32(2).i32(0)),
             checks(GL_FILL, GL_FILL, GL_SMOOTH)},
            {"mode 3, shade 2", make<Rend::PolygonState>(ByteWriter().u8(1).i32(3).i32(2).i32(2)),
             {same(How::Integer, GL_POLYGON_MODE, 2), same(How::Integer, GL_SHADE_MODEL)}},
            {"face 3", make<Rend::PolygonState>(ByteWriter().u8(1).i32(1).i32(3).i32(0)),
             {same(How::Integer, GL_POLYGON_MODE, 2), integer(GL_SHADE_MODEL, {GL_FLAT})}},
        },
        checks(GL_FILL, GL_FILL, GL_SMOOTH));
}

TEST_F(StateApply, Stencil)
{
    // The record fields are enable, function index, reference, value mask, then four more indices.
    // An out-of-range function index 8 keeps both the function and the reference, and an
    // out-of-range index among the operations keeps them too.
    run({
            // Index 2 of the comparison table is GL_LEQUAL.
            {"lequal", make<Rend::StencilState>(ByteWriter().u8(1).i32(2).i32(3).i32(0xF0).i32(9).i32(2).i32(6).i32(5)),
             {enabled(GL_STENCIL_TEST, true), integer(GL_STENCIL_FUNC, {GL_LEQUAL}), integer(GL_STENCIL_REF, {3}),
              integer(GL_STENCIL_VALUE_MASK, {0xF0}), integer(GL_STENCIL_FAIL, {GL_REPLACE}),
              integer(GL_STENCIL_PASS_DEPTH_FAIL, {GL_INCR_WRAP}), integer(GL_STENCIL_PASS_DEPTH_PASS, {GL_INVERT})}},
            {"equal", make<Rend::StencilState>(ByteWriter().u8(1).i32(5).i32(1).i32(1).i32(0).i32(7).i32(3).i32(4)),
             {integer(GL_STENCIL_FUNC, {GL_EQUAL}), integer(GL_STENCIL_FAIL, {GL_DECR_WRAP}),
              integer(GL_STENCIL_PASS_DEPTH_FAIL, {GL_INCR}), integer(GL_STENCIL_PASS_DEPTH_PASS, {GL_DECR})}},
            {"function 8, fail 8", make<Rend::StencilState>(ByteWriter().u8(1).i32(8).i32(1).i32(1).i32(0).i32(8).i32(0).i32(0)),
             {enabled(GL_STENCIL_TEST, true), same(How::Integer, GL_STENCIL_FUNC), same(How::Integer, GL_STENCIL_REF),
              same(How::Integer, GL_STENCIL_FAIL), same(How::Integer, GL_STENCIL_PASS_DEPTH_PASS)}},
            {"disabled", make<Rend::StencilState>(ByteWriter().u8(0).i32(2).i32(3).i32(1).i32(0).i32(2).i32(2).i32(2)),
             {enabled(GL_STENCIL_TEST, false), same(How::Integer, GL_STENCIL_FUNC)}},
        },
        {enabled(GL_STENCIL_TEST, false)});
}

TEST_F(StateApply, ZBuffer)
{
    // GL_DEPTH_WRITEMASK reads back 1 when depth writes are on.
    const auto checks = [](bool on, GLenum function, bool write) {
        return std::vector<Check>{enabled(GL_DEPTH_TEST, on), integer(GL_DEPTH_FUNC, {float(function)}),
                                  integer(GL_DEPTH_WRITEMASK, {write ? 1.0f : 0.0f})};
    };
    // The record fields are enable, write flag and function index. Index 5 is GL_EQUAL and 2 is
    // GL_LEQUAL. Index 8 lies outside the table and keeps the function while the write flag still
    // applies. Restoring returns to on, GL_LESS, writes on.
    run({
            {"equal, no writes", make<Rend::ZBufferState>(ByteWriter().u8(1).u8(0).i32(5)),
             checks(true, GL_EQUAL, false)},
            // A disabled state still sets the function and the mask.
            {"disabled", make<Rend::ZBufferState>(ByteWriter().u8(0).u8(0).i32(2)), checks(false, GL_LEQUAL, false)},
            {"function 8", make<Rend::ZBufferState>(ByteWriter().u8(1).u8(1).i32(8)),
             {enabled(GL_DEPTH_TEST, true), same(How::Integer, GL_DEPTH_FUNC), integer(GL_DEPTH_WRITEMASK, {1})}},
        },
        checks(true, GL_LESS, true));
}

TEST_F(StateApply, ResetStatesGivesTheFrameDefaults)
{
    // Everything off the defaults, then one reset.
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DITHER);
    glEnable(GL_FOG);
    glEnable(GL_COLOR_LOGIC_OP);
    glDisable(GL_COLOR_MATERIAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glShadeModel(GL_FLAT);
    glEnable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_FALSE);
    // Every value changed above must come back to its frame default after this one call.
    renderer.resetStates();
    expectAll({enabled(GL_ALPHA_TEST, false), integer(GL_ALPHA_TEST_FUNC, {GL_ALWAYS}), enabled(GL_BLEND, false),
               integer(GL_BLEND_SRC_RGB, {GL_SRC_ALPHA}), integer(GL_BLEND_DST_RGB, {GL_ONE_MINUS_SRC_ALPHA}),
               integer(GL_BLEND_EQUATION_RGB, {GL_FUNC_ADD}), enabled(GL_CULL_FACE, true),
               integer(GL_CULL_FACE_MODE, {GL_BACK}), integer(GL_FRONT_FACE, {GL_CCW}), enabled(GL_DITHER, false),
               enabled(GL_FOG, false), enabled(GL_COLOR_LOGIC_OP, false), enabled(GL_COLOR_MATERIAL, true),
               integer(GL_COLOR_MATERIAL_PARAMETER, {GL_AMBIENT_AND_DIFFUSE}),
               real(GL_CURRENT_COLOR, {0.8f, 0.8f, 0.8f, 1}), integer(GL_POLYGON_MODE, {GL_FILL, GL_FILL}),
               integer(GL_SHADE_MODEL, {GL_SMOOTH}), enabled(GL_STENCIL_TEST, false), enabled(GL_DEPTH_TEST, true),
               integer(GL_DEPTH_FUNC, {GL_LESS}), integer(GL_DEPTH_WRITEMASK, {1})},
              "reset");
}

TEST_F(StateApply, MaskedKindsAreLeftAlone)
{
    const auto additive = make<Rend::BlendState>(blend(1, 0, 1, 1, 0, 0, 1));
    const auto depthOff = make<Rend::ZBufferState>(ByteWriter().u8(0).u8(0).i32(7));
    Core::Ref<Rend::Shader> shader(new Rend::Shader("masked"));
    shader->addState(additive);
    shader->addState(depthOff);

    renderer.setBlendStateEnabled(false);
    renderer.setZBufferStateEnabled(false);
    // Re-enabling blend below leaves only 0x400 cleared, so these two disables together cleared
    // 0x402.
    EXPECT_EQ(renderer.getStateMask(), Rend::StateMask::All & ~0x402);
    // Blending as some earlier draw left it.
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    const std::vector<Check> untouched = {enabled(GL_BLEND, true), integer(GL_BLEND_SRC_RGB, {GL_DST_COLOR}),
                                          integer(GL_BLEND_DST_RGB, {GL_ZERO}), enabled(GL_DEPTH_TEST, true),
                                          integer(GL_DEPTH_FUNC, {GL_LESS}), integer(GL_DEPTH_WRITEMASK, {1})};
    // While a kind is masked, apply, restore and resetStates all leave its driver state as earlier
    // drawing left it.
    shader->apply(&renderer);
    expectAll(untouched, "apply");
    shader->restore(&renderer);
    expectAll(untouched, "restore");
    renderer.resetStates();
    expectAll(untouched, "reset");

    renderer.setBlendStateEnabled(true);
    EXPECT_EQ(renderer.getStateMask(), Rend::StateMask::All & ~0x400);
    renderer.setProgramStateEnabled(false);
    // Disabling program states clears 0x1800 on top of the 0x400 still cleared.
    EXPECT_EQ(renderer.getStateMask(), Rend::StateMask::All & ~0x1C00);
    renderer.enableAllStates();
    // With no kind masked, the mask is 0x3FFF.
    EXPECT_EQ(renderer.getStateMask(), 0x3FFF);
    shader->apply(&renderer);
    // Unmasked, blend factor index 1 gives GL_ONE, and the disabled depth record with index 7 sets
    // GL_ALWAYS and turns writes off.
    expectAll({enabled(GL_BLEND, true), integer(GL_BLEND_SRC_RGB, {GL_ONE}), enabled(GL_DEPTH_TEST, false),
               integer(GL_DEPTH_FUNC, {GL_ALWAYS}), integer(GL_DEPTH_WRITEMASK, {0})},
              "unmasked");
}

TEST_F(StateApply, NullStatesDoNothing)
{
    glEnable(GL_BLEND);
    glEnable(GL_FOG);
    renderer.applyAlphaState(nullptr);
    renderer.applyBlendState(nullptr);
    renderer.applyDitherState(nullptr);
    renderer.applyFogState(nullptr);
    renderer.applyLogicOpState(nullptr);
    renderer.applyMaterialState(nullptr);
    renderer.applyPolygonState(nullptr);
    renderer.applyStencilState(nullptr);
    renderer.applyZBufferState(nullptr);
    // Depth test stays on, as resetStates in SetUp left it.
    expectAll({enabled(GL_BLEND, true), enabled(GL_FOG, true), enabled(GL_DEPTH_TEST, true)}, "null");
}

TEST_F(StateApply, StateSetsApplyInListOrderAndRestoreOnlyTheirKinds)
{
    // Two alpha states: the last one wins; restoring applies the default twice.
    Core::Ref<Rend::Shader> shader(new Rend::Shader("two alphas"));
    shader->addState(make<Rend::AlphaState>(ByteWriter().u8(1).i32(1).f32(0.1f)));
    shader->addState(make<Rend::AlphaState>(ByteWriter().u8(1).i32(6).f32(0.9f)));
    glEnable(GL_FOG);
    // Both alpha states apply in list order. Index 6 is GL_GEQUAL, so the second state's function
    // and 0.9 reference are what remain.
    shader->apply(&renderer);
    expectAll({enabled(GL_ALPHA_TEST, true), integer(GL_ALPHA_TEST_FUNC, {GL_GEQUAL}), real(GL_ALPHA_TEST_REF, {0.9f})},
              "applied");
    shader->restore(&renderer);
    // Fog is no kind of the set: it stays as it was.
    expectAll({enabled(GL_ALPHA_TEST, false), integer(GL_ALPHA_TEST_FUNC, {GL_ALWAYS}), enabled(GL_FOG, true)},
              "restored");

    Core::Ref<Rend::Shader> empty(new Rend::Shader("empty"));
    empty->apply(&renderer);
    empty->restore(&renderer);
    // An empty set touches nothing: fog stays on, and blend stays off as reset left it.
    expectAll({enabled(GL_FOG, true), enabled(GL_BLEND, false)}, "empty");
}

TEST_F(StateApply, ClearValuesAndClear)
{
    renderer.setClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    renderer.setClearDepth(0.5f);
    renderer.setClearStencil(7);
    renderer.setClearAccum(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(renderer.getClearColor(), (Color{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(renderer.getClearDepth(), 0.5f);
    EXPECT_EQ(renderer.getClearStencil(), 7);
    EXPECT_EQ(renderer.getClearAccum(), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
    expectAll({real(GL_COLOR_CLEAR_VALUE, {0.25f, 0.5f, 0.75f, 1.0f}), real(GL_DEPTH_CLEAR_VALUE, {0.5f}),
               integer(GL_STENCIL_CLEAR_VALUE, {7}), real(GL_ACCUM_CLEAR_VALUE, {0.1f, 0.2f, 0.3f, 0.4f})},
              "clear values");

    // Mask bit 0 clears colour; 0 clears nothing.
    Rend::Renderer::clear(1 | 2 | 4);
    auto pixel = window.readPixels(10, 10, 1, 1);
    EXPECT_EQ(pixel, (std::vector<unsigned char>{64, 128, 191, 255}));
    renderer.setClearColor(1, 0, 0, 1);
    Rend::Renderer::clear(0);
    // Bit 2 alone does not clear colour, so the pixel keeps its earlier value even though the
    // clear colour is now red.
    Rend::Renderer::clear(2);
    EXPECT_EQ(window.readPixels(10, 10, 1, 1), pixel);
    Rend::Renderer::clear(1);
    EXPECT_EQ(window.readPixels(10, 10, 1, 1), (std::vector<unsigned char>{255, 0, 0, 255}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(DrawStatistics, ResetZeroesEveryCounter)
{
    TestSupport::RecordingApplication app;
    // The six counters are assigned in declaration order. The sum is 0 only if reset zeroed each
    // one.
    app.getStatistics() = {1, 2, 3, 4, 5, 6};
    app.resetStatistics();
    const Rend::DrawStatistics& s = app.getStatistics();
    EXPECT_EQ(s.triangles + s.particles + s.meshDraws + s.models + s.billboards + s.lightSprites, 0);
}

// ---- Texture unit and program states --------------------------------------

namespace texturing {

constexpr const char* kVertex = "void main()\n"
                                "{\n"
                                "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                                "    gl_Position = ftransform();\n"
                                "}\n";
// The test uses the fragment program's two samplers, "base" and "detail". It looks up the unit of
// "detail".
constexpr const char* kFragment = "uniform sampler2D base;\n"
                                  "uniform sampler2D detail;\n"
                                  "void main()\n"
                                  "{\n"
                                  "    gl_FragColor = texture2D(base, gl_TexCoord[0].xy) * texture2D(detail, gl_TexCoord[0].xy);\n"
                                  "}\n";
constexpr const char* kARBVertex = "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n";

// The text is wrapped in a resource named like the program and loaded. The program is then named
// so that ProgramState records can find it by that name through the renderer.
template <class P>
Core::Ref<P> program(const std::string& name, const std::string& text)
{
    Core::Ref<Core::Resource> resource(new Core::Resource());
    resource->setName(name);
    resource->setData(text.data(), static_cast<uint32_t>(text.size()));
    Core::Ref<P> p(new P());
    p->load(resource);
    p->setName(name);
    return p;
}

// The record fields are enable, sampler name, unit, texture name, then the environment written as
// the class name "TextureEnv" and its bytes.
ByteWriter textureState(uint8_t on, const std::string& sampler, int32_t unit, const std::string& texture,
                        const StateTest::EnvRecord& env = {})
{
    ByteWriter w;
    w.u8(on).str(sampler).i32(unit).str(texture).str("TextureEnv").raw(env.bytes());
    return w;
}

// The GL texture bound to GL_TEXTURE_2D of a unit, and whether 2-D texturing
// is on there.
std::pair<GLint, bool> unitState(int unit)
{
    // The active unit is saved and restored, so the query does not change which unit later GL
    // calls in the test affect.
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + unit);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    const bool on = glIsEnabled(GL_TEXTURE_2D);
    glActiveTexture(static_cast<GLenum>(active));
    return {bound, on};
}

class TextureStates : public StateApply {
protected:
    Core::Ref<Rend::InternalTexture> glow;
    Core::Ref<Rend::GLSLProgram> glsl;
    Core::Ref<Rend::VertexProgram> arb;

    void SetUp() override
    {
        StateApply::SetUp();
        Core::registerCoreCreators();
        Rend::registerCreators();
        // The 4 by 4 texture "glow" is added to the library, where texture state records look it
        // up by name.
        glow = new Rend::InternalTexture();
        glow->setName("glow");
        glow->setSize(4, 4);
        Rend::TextureLibrary::instance().add(glow);
        // The two shaders share one resource, each section opening with its marker line.
        glsl = program<Rend::GLSLProgram>("detail.glsl", std::string("#vertexprogram\n") + kVertex +
                                                             "#fragmentprogram\n" + kFragment);
        renderer.addGLSLProgram(glsl);
        arb = program<Rend::VertexProgram>("pass.vp", kARBVertex);
        renderer.addVertexProgram(arb);
    }

    void TearDown() override { Rend::TextureLibrary::destroy(); }

    // Builds a state set from the states in the order given. The set may still reorder them, as
    // the program-state test shows for a program state.
    static Core::Ref<Rend::Shader> shaderOf(std::initializer_list<Core::Ref<Rend::State>> states)
    {
        Core::Ref<Rend::Shader> shader(new Rend::Shader("set"));
        for (const auto& s : states)
            shader->addState(s);
        return shader;
    }
};

TEST_F(TextureStates, UnitStateBindsTheTextureWithItsEnvironmentAndRestoresIt)
{
    StateTest::EnvRecord env;
    // Mode 3 appears as GL_BLEND below, and texGen 2 turns generation on for both S and T.
    env.mode = 3;
    env.wrap = 0x0009;
    env.texGen = 2;
    const auto state = make<Rend::TextureState>(textureState(1, "detail", 2, "glow", env));
    const auto shader = shaderOf({state});
    // The set reports only the kinds added to it, so a lone texture state has no blend state.
    EXPECT_FALSE(shader->hasState(Rend::BlendType));
    shader->apply(&renderer);
    EXPECT_EQ(renderer.getBoundTexture(2), glow);
    EXPECT_EQ(unitState(2), (std::pair<GLint, bool>{GLint(glow->getId()), true}));
    // The environment went to unit 2 and to the texture's own wrap mode.
    glActiveTexture(GL_TEXTURE2);
    expectAll({{How::TexEnvI, GL_TEXTURE_ENV_MODE, {GL_BLEND}}, {How::TexParamI, GL_TEXTURE_WRAP_S, {GL_CLAMP}},
               enabled(GL_TEXTURE_GEN_S, true), enabled(GL_TEXTURE_GEN_T, true)},
              "applied");

    shader->restore(&renderer);
    EXPECT_FALSE(renderer.getBoundTexture(2));
    EXPECT_FALSE(unitState(2).second);
    glActiveTexture(GL_TEXTURE2);
    expectAll({enabled(GL_TEXTURE_GEN_S, false), enabled(GL_TEXTURE_GEN_T, false)}, "restored");
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(TextureStates, DisabledOrOutOfRangeStatesBindNothing)
{
    Core::Ref<Rend::InternalTexture> other(new Rend::InternalTexture());
    other->setSize(4, 4);
    // Only units 0 to 7 are valid. A disabled state or a unit of 8 or -1 must bind nothing, leave
    // unit 1 and its environment alone, and not unbind unit 1 on restore.
    for (const auto& [label, record] : std::vector<std::pair<std::string, ByteWriter>>{
             {"disabled", textureState(0, "", 1, "glow")},
             {"unit 8", textureState(1, "", 8, "glow")},
             {"unit -1", textureState(1, "", -1, "glow")},
         }) {
        renderer.bindTexture(1, other);
        glActiveTexture(GL_TEXTURE1);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
        const auto shader = shaderOf({make<Rend::TextureState>(record)});
        shader->apply(&renderer);
        EXPECT_EQ(renderer.getBoundTexture(1), other) << label;
        for (int unit = 0; unit < 8; ++unit) {
            if (unit != 1) {
                EXPECT_FALSE(renderer.getBoundTexture(unit)) << label << " unit " << unit;
            }
        }
        glActiveTexture(GL_TEXTURE1);
        expectAll({{How::TexEnvI, GL_TEXTURE_ENV_MODE, {GL_DECAL}}}, label);
        shader->restore(&renderer);
        EXPECT_EQ(renderer.getBoundTexture(1), other) << label;
        // Resetting empties every unit, so the next case starts with only the binding it makes
        // itself.
        renderer.resetStates();
    }
}

TEST_F(TextureStates, AStateWithoutTextureEmptiesItsUnit)
{
    renderer.bindTexture(3, glow);
    // Naming a texture the library lacks empties the unit and turns 2-D texturing off there,
    // without raising a GL error.
    const auto shader = shaderOf({make<Rend::TextureState>(textureState(1, "", 3, "no such texture"))});
    shader->apply(&renderer);
    EXPECT_FALSE(renderer.getBoundTexture(3));
    EXPECT_FALSE(unitState(3).second);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureStates, AGLSLProgramAloneMakesTexturesBindBySamplerName)
{
    // findSampler gives the unit assigned to the sampler. A GLSL program bound alone makes
    // textures go to that unit, not to the unit in the record.
    const int32_t detail = glsl->findSampler("detail");
    ASSERT_GE(detail, 0);
    // The texture state comes first in the record, the program after it:
    // the program still binds first.
    const auto texture = make<Rend::TextureState>(textureState(1, "detail", 5, "glow"));
    const auto programState = make<Rend::ProgramState>(ByteWriter().u8(1).str("detail.glsl"));
    ASSERT_EQ(static_cast<Rend::ProgramState&>(*programState).getProgram(), glsl);
    const auto shader = shaderOf({texture, programState});
    // The set holds the program state first, though it was added second.
    ASSERT_EQ(shader->getStates().front(), programState);

    shader->apply(&renderer);
    EXPECT_EQ(renderer.getProgramBits(), Rend::Renderer::kGLSLProgramBit);
    // The texture went to the sampler's unit. Unit 5 from the record stays empty.
    EXPECT_EQ(renderer.getBoundTexture(detail), glow);
    EXPECT_FALSE(renderer.getBoundTexture(5));
    shader->restore(&renderer);
    // The texture was unbound by sampler name before the program went.
    EXPECT_FALSE(renderer.getBoundTexture(detail));
    EXPECT_EQ(renderer.getProgramBits(), 0);
    EXPECT_FALSE(renderer.getCurrentGLSLProgram());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // With an ARB program bound beside it, textures bind by unit number.
    const auto vertex = make<Rend::ProgramState>(ByteWriter().u8(1).str("pass.vp"));
    const auto both = shaderOf({texture, programState, vertex});
    both->apply(&renderer);
    EXPECT_EQ(renderer.getProgramBits(), Rend::Renderer::kGLSLProgramBit | Rend::Renderer::kVertexProgramBit);
    // With the ARB program also bound, the record's unit 5 is used and the sampler's unit is left
    // empty.
    EXPECT_EQ(renderer.getBoundTexture(5), glow);
    if (detail != 5) {
        EXPECT_FALSE(renderer.getBoundTexture(detail));
    }
    both->restore(&renderer);
    EXPECT_FALSE(renderer.getBoundTexture(5));
    EXPECT_EQ(renderer.getProgramBits(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureStates, MaskedOrEmptyProgramStatesBindNothing)
{
    const auto programState = make<Rend::ProgramState>(ByteWriter().u8(1).str("detail.glsl"));
    const auto texture = make<Rend::TextureState>(textureState(1, "detail", 4, "glow"));
    // With program states masked, no program binds, so the texture falls back to its record unit
    // 4.
    renderer.setProgramStateEnabled(false);
    const auto shader = shaderOf({texture, programState});
    shader->apply(&renderer);
    EXPECT_EQ(renderer.getProgramBits(), 0);
    EXPECT_EQ(renderer.getBoundTexture(4), glow);
    shader->restore(&renderer);
    EXPECT_FALSE(renderer.getBoundTexture(4));
    renderer.enableAllStates();

    // Neither an unknown program name nor a disabled program state binds a program.
    for (const auto& record : {ByteWriter().u8(1).str("no such program"), ByteWriter().u8(0).str("detail.glsl")}) {
        const auto state = shaderOf({make<Rend::ProgramState>(record)});
        state->apply(&renderer);
        EXPECT_EQ(renderer.getProgramBits(), 0);
        state->restore(&renderer);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureStates, AStateSetWithManyProgramStatesBindsAndUnbindsThemAll)
{
    ByteWriter glslState = ByteWriter().u8(1).str("detail.glsl");
    ByteWriter vertexState = ByteWriter().u8(1).str("pass.vp");
    const auto shader = shaderOf({make<Rend::ProgramState>(glslState), make<Rend::ProgramState>(vertexState),
                                  make<Rend::ProgramState>(glslState), make<Rend::ProgramState>(vertexState),
                                  make<Rend::ProgramState>(glslState)});
    shader->apply(&renderer);
    // Several states naming the same two programs still leave just the two program bits set, and
    // restore clears both.
    EXPECT_EQ(renderer.getProgramBits(), Rend::Renderer::kGLSLProgramBit | Rend::Renderer::kVertexProgramBit);
    shader->restore(&renderer);
    EXPECT_EQ(renderer.getProgramBits(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureStates, ResetStatesEmptiesTheUnitsAndUnbindsThePrograms)
{
    renderer.bindTexture(0, glow);
    renderer.bindTexture(6, glow);
    renderer.bindGLSLProgram(glsl);
    renderer.bindVertexProgram(arb);
    renderer.resetStates();
    // After reset, each of units 0 to 7 is empty, both programs are unbound, and GL reports no
    // current GLSL program or ARB vertex program.
    for (int unit = 0; unit < 8; ++unit)
        EXPECT_FALSE(renderer.getBoundTexture(unit)) << unit;
    EXPECT_FALSE(unitState(6).second);
    EXPECT_EQ(renderer.getProgramBits(), 0);
    EXPECT_FALSE(renderer.getCurrentGLSLProgram());
    EXPECT_FALSE(renderer.getCurrentVertexProgram());
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace texturing

} // namespace
