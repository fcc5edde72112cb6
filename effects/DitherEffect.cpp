/*
 * Draws the picture texture over the 640 x 480 virtual screen through one of four dithering
 * programs. prepare reads the mode from Dither, which picks the program stem and the number of
 * pattern textures from kDitherModes. render reads colour and Treshold at the time and derives the
 * Size input from the viewport. It then sets the program's inputs and binds the picture and up to
 * two patterns before drawing.
 */
#include "effects/DitherEffect.h"

#include "core/EnumVariable.h"
#include "core/FloatVariable.h"
#include "core/VectorVariable.h"
#include "effects/EffectValues.h"
#include "effects/ProgramChoice.h"
#include "effects/ShaderFrame.h"
#include "render/Renderer.h"

#include <algorithm>

namespace EFX {

namespace {

constexpr float kTreshold = 0.5f;

struct DitherMode {
    const char* name;    // the enumerator
    const char* stem;    // of the programs
    int32_t patterns;    // how many pattern textures the programs read
};

// The row index is both the enumerator's value and the mode; sizeOf's cases and the clamp in
// prepare follow the same order.
constexpr DitherMode kDitherModes[] = {
    {"Average", "dither_average", 0},
    {"Ordered", "dither_ordered", 2},
    {"Random", "dither_random", 1},
    {"AWP", "dither_awp", 2},
};

// The "Size" input of a mode for a viewport of vw x vh pixels.
Math::Vector2 sizeOf(int32_t mode, float vw, float vh)
{
    switch (mode) {
    case 0:
        return {1.0f / vw, 1.0f / vh};
    case 1:
        return {vw * 0.25f, vh * 0.25f};
    case 2:
        return {vw * 0.015625f, vh * 0.015625f};
    default:
        return {vw * 0.03125f, vh * 0.03125f};
    }
}

} // namespace

DitherEffect::DitherEffect()
{
    notifyOnDrawMode(*this);
    addNameVariable(*this, "Texture", "texture");
    addNameVariable(*this, "Pattern 1", "texture");
    addNameVariable(*this, "Pattern 2", "texture");
    addParameter<Core::FloatVariable>("Treshold", "treshold", kTreshold);
    addParameter<Core::Vector4Variable>("Color", "color", kWhite);
    Core::Ref<Core::EnumVariable> dither(new Core::EnumVariable);
    int32_t value = 0;
    for (const DitherMode& m : kDitherModes)
        dither->addEnumerator(m.name, value++);
    dither->setFlag1(1);
    addVariable("Dither", dither, "dithering modes");
    dither->setNotify(1);
    // The effect owns the variable by now: selecting prepares it once.
    dither->setValue(kDitherModes[0].name);
}

void DitherEffect::prepare()
{
    texture = textureNamedBy(*this, "Texture");
    pattern1 = textureNamedBy(*this, "Pattern 1");
    pattern2 = textureNamedBy(*this, "Pattern 2");
    Core::IntegerValue dither = preset(int32_t{0});
    // Read at time 0: changing Dither later takes effect only at the next prepare.
    getValue("Dither", 0.0f, &dither);
    // Clamped so an out-of-range value cannot index past the table.
    mode = std::clamp(dither.value, 0, 3);
    choosePrograms(kDitherModes[mode].stem, glslProgram, fragmentProgram);
    prepareDrawMode();
}

void DitherEffect::unprepare()
{
    texture.reset();
    pattern1.reset();
    pattern2.reset();
    glslProgram.reset();
    fragmentProgram.reset();
}

void DitherEffect::render(Rend::Renderer* renderer, float time)
{
    if (!texture || (!glslProgram && !fragmentProgram))
        return;
    Core::Vector4Value color = preset(kWhite);
    Core::FloatValue treshold = preset(kTreshold);
    getValue("Color", time, &color);
    getValue("Treshold", time, &treshold);
    // The viewport in pixels, not the virtual screen, sets the size.
    const Math::Vector2 size = sizeOf(mode, static_cast<float>(renderer->getViewportWidth()),
        static_cast<float>(renderer->getViewportHeight()));
    const int32_t patterns = kDitherModes[mode].patterns;

    ShaderFrame frame(*renderer, 640.0, 480.0, glslProgram, fragmentProgram);
    const BoundProgram& program = frame.program();
    if (program.isGLSL()) {
        program.getGLSL()->setUniform4f("Color", color.x, color.y, color.z, color.w);
        program.getGLSL()->setUniform2f("Size", size.x, size.y);
    } else {
        Rend::FragmentProgram::setLocalParameter4f(0, color.x, color.y, color.z, color.w);
        // Slots: 0 colour, 1 size, 2 Treshold; Treshold reaches only this ARB path.
        Rend::FragmentProgram::setLocalParameter1f(2, treshold.value);
        Rend::FragmentProgram::setLocalParameter2f(1, size.x, size.y);
    }
    // Bound picture first, so that the units are released patterns first
    // (the second, then the first) and the picture's unit last.
    frame.bindTexture(program.unit("Texture", 0), texture);
    // The patterns repeat, so they tile across the screen.
    const TextureSetup pattern{.repeat = true, .generationOff = false};
    // Average binds no pattern, Random only the first.
    if (patterns >= 1)
        frame.bindTexture(program.unit("Pattern1", 1), pattern1, pattern);
    if (patterns >= 2)
        frame.bindTexture(program.unit("Pattern2", 2), pattern2, pattern);
    ShaderFrame::drawQuad(getDrawMode(), 0.0f, 0.0f, 640.0f, 480.0f);
}

} // namespace EFX
