#include "effects/DrawMode.h"

#include "render/Extensions.h"

#include <GL/glew.h>

namespace EFX {

namespace {

// One blend setting: an equation and factors, an equation alone, or nothing.
struct Blend {
    GLenum equation = 0; // 0: no equation call
    GLenum source = 0;
    GLenum destination = 0;
    bool factors = false; // whether glBlendFunc is called (GL_ZERO is 0)
};

constexpr Blend blend(GLenum equation, GLenum source, GLenum destination)
{
    return {equation, source, destination, true};
}

constexpr Blend equationOnly(GLenum equation)
{
    return {equation, 0, 0, false};
}

struct ModeRow {
    Blend apply;
    Blend firstPass;
    Blend secondPass;
};

constexpr GLenum ADD = GL_FUNC_ADD_EXT;
constexpr GLenum SUB = GL_FUNC_SUBTRACT_EXT;
constexpr GLenum REVSUB = GL_FUNC_REVERSE_SUBTRACT_EXT;
constexpr GLenum MIN = GL_MIN_EXT;
constexpr GLenum MAX = GL_MAX_EXT;

constexpr ModeRow kModes[kDrawModeCount] = {
    /* 0 src */ {blend(ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), {}, {}},
    /* 1 src over */ {blend(ADD, GL_ONE, GL_ONE_MINUS_SRC_ALPHA), {}, {}},
    /* 2 dst over */ {blend(ADD, GL_ONE_MINUS_DST_ALPHA, GL_ONE), {}, {}},
    /* 3 src in */ {blend(ADD, GL_DST_ALPHA, GL_ZERO), {}, {}},
    /* 4 dst in */ {blend(ADD, GL_ZERO, GL_SRC_ALPHA), {}, {}},
    /* 5 multiply */ {blend(ADD, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA), {}, {}},
    /* 6 screen */ {{}, blend(REVSUB, GL_DST_COLOR, GL_ONE), blend(ADD, GL_ONE, GL_ONE)},
    /* 7 darken */ {blend(MIN, GL_ONE, GL_ONE_MINUS_SRC_ALPHA), {}, {}},
    /* 8 lighten */ {blend(MAX, GL_ONE, GL_ONE_MINUS_SRC_ALPHA), {}, {}},
    /* 9 additive */ {blend(ADD, GL_SRC_ALPHA, GL_ONE), {}, {}},
    /* 10 subtractive */ {blend(REVSUB, GL_SRC_ALPHA, GL_ONE), {}, {}},
    /* 11 invert */ {blend(ADD, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR), {}, {}},
    /* 12 inverse subtract */ {blend(REVSUB, GL_ONE, GL_SRC_ALPHA), {}, {}},
    /* 13 opaque */ {blend(ADD, GL_SRC_ALPHA, GL_ZERO), {}, {}},
    /* 14 dst */ {blend(ADD, GL_ZERO, GL_ONE), {}, {}},
    /* 15 src out */ {blend(ADD, GL_ONE_MINUS_DST_ALPHA, GL_ZERO), {}, {}},
    /* 16 dst out */ {blend(ADD, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA), {}, {}},
    /* 17 src atop */ {blend(ADD, GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA), {}, {}},
    /* 18 dst atop */ {blend(ADD, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA), {}, {}},
    /* 19 xor */ {blend(ADD, GL_ONE_MINUS_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA), {}, {}},
    /* 20 overlay */
    {blend(MAX, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR), blend(ADD, GL_DST_COLOR, GL_ONE),
        blend(REVSUB, GL_ONE_MINUS_DST_COLOR, GL_ONE)},
    /* 21 color dodge */ {{}, equationOnly(ADD), equationOnly(ADD)},
    /* 22 color burn */ {{}, equationOnly(ADD), equationOnly(ADD)},
    /* 23 hard light */ {{}, {}, {}},
    /* 24 soft light */ {{}, {}, {}},
    /* 25 difference */ {blend(SUB, GL_ONE, GL_ONE), {}, {}},
    /* 26 exclusion */
    {{}, blend(REVSUB, GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR), blend(ADD, GL_ONE, GL_ONE)},
};

bool isMode(int mode)
{
    return mode >= 0 && mode < kDrawModeCount;
}

bool bothExtensions()
{
    return Rend::extensions().EXT_blend_minmax && Rend::extensions().EXT_blend_subtract;
}

// The equation entry point belongs to GL_EXT_blend_minmax; a driver that
// offers only GL_EXT_blend_subtract may not have it.
void setEquation(GLenum equation)
{
    if (glBlendEquationEXT)
        glBlendEquationEXT(equation);
}

void set(const Blend& blend)
{
    if (blend.equation)
        setEquation(blend.equation);
    if (blend.factors)
        glBlendFunc(blend.source, blend.destination);
}

} // namespace

void applyDrawMode(int mode)
{
    if (!bothExtensions())
        return;
    glEnable(GL_BLEND);
    if (isMode(mode))
        set(kModes[mode].apply);
}

bool drawModeNeedsPasses(int mode)
{
    return mode == 6 || mode == 20 || mode == 21 || mode == 22 || mode == 26;
}

void applyDrawModeFirstPass(int mode)
{
    if (drawModeNeedsPasses(mode) && Rend::extensions().EXT_blend_subtract)
        set(kModes[mode].firstPass);
}

void applyDrawModeSecondPass(int mode)
{
    if (!drawModeNeedsPasses(mode))
        return;
    // Overlay's second pass needs the minimum/maximum extension, the others subtraction.
    const bool present = mode == 20 ? Rend::extensions().EXT_blend_minmax : Rend::extensions().EXT_blend_subtract;
    if (present)
        set(kModes[mode].secondPass);
}

void resetDrawMode(int)
{
    if (!bothExtensions())
        return;
    setEquation(GL_FUNC_ADD_EXT);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

} // namespace EFX
