/*
 * Blurs or glows a texture through a GPU program in pairs of horizontal and vertical passes.
 * prepare finds Source, Destination and the program. render binds the program for the whole loop
 * and sets its weight and colour through setWeight and setColor. Each pass runs through one lambda
 * that sets the step, binds the input, draws a destination-sized quad into the scratch frame and
 * copies it into Destination. quadsAt counts those same quads without drawing.
 */
#include "effects/ProgramBlurEffect.h"

#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "effects/CountLimit.h"
#include "effects/EffectValues.h"
#include "effects/ProgramChoice.h"
#include "effects/ScratchFrame.h"
#include "effects/ShaderFrame.h"
#include "render/Renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <span>

namespace EFX {

namespace {

constexpr float kFactor = 1.0f;
constexpr float kMultiply = 1.0f;
constexpr int32_t kIterations = 1;
const Math::Vector4 kBlurColor{0.0f, 0.0f, 0.0f, 0.0f};
// Black with zero alpha; setColor sends only its first three parts.
const Math::Vector4 kBlack{0.0f, 0.0f, 0.0f, 0.0f};

// The weight ("factor", local parameter 0) and, for the glow, the colour
// ("color", local parameter 2).
void setWeight(const BoundProgram& program, float weight)
{
    // Each setter writes the GLSL uniform on the GLSL path, otherwise the ARB local parameter of
    // the bound fragment program, so it must run while a BoundProgram holds the program.
    if (program.isGLSL())
        program.getGLSL()->setUniform1f("factor", weight);
    else
        Rend::FragmentProgram::setLocalParameter4f(0, weight, 0.0f, 0.0f, 0.0f);
}

void setColor(const BoundProgram& program, const Math::Vector4& color)
{
    if (program.isGLSL())
        program.getGLSL()->setUniform3f("color", color.x, color.y, color.z);
    else
        Rend::FragmentProgram::setLocalParameter4f(2, color.x, color.y, color.z, 0.0f);
}

void setStep(const BoundProgram& program, float s, float t)
{
    if (program.isGLSL())
        program.getGLSL()->setUniform2f("scale", s, t);
    else
        Rend::FragmentProgram::setLocalParameter4f(1, s, t, 0.0f, 0.0f);
}

} // namespace

ProgramBlurEffect::ProgramBlurEffect(bool glowing) : glow(glowing)
{
    addNameVariable(*this, "Source", "texture");
    addNameVariable(*this, "Destination", "internal texture");
    // Multiply and Color exist only for the glow, and render reads them only then.
    if (glow)
        addParameter<Core::FloatVariable>("Multiply", "multiply", kMultiply);
    addParameter<Core::FloatVariable>("Factor", "factor", kFactor);
    addParameter<Core::IntegerVariable>("Iterations", "iterations", kIterations)->setFlag1(1);
    if (glow)
        addParameter<Core::Vector4Variable>("Color", "color", kBlurColor)->setFlag1(1);
}

void ProgramBlurEffect::prepare()
{
    source = textureNamedBy(*this, "Source");
    destination = textureNamedBy(*this, "Destination");
    choosePrograms(glow ? "glow" : "blur", glslProgram, fragmentProgram);
}

void ProgramBlurEffect::dropPrograms()
{
    glslProgram.reset();
    fragmentProgram.reset();
}

int32_t ProgramBlurEffect::iterationsAt(float time) const
{
    // Iterations of -2 give 0, so render draws no pass; values above the limit are cut to
    // kBlurIterationLimit.
    return std::clamp(valueAt(*this, "Iterations", time, kIterations).value, 0, kBlurIterationLimit);
}

int64_t ProgramBlurEffect::quadsAt(float time) const
{
    if (!source || !scratchDestination(destination) || (!glslProgram && !fragmentProgram))
        return 0;
    // Each iteration draws two quads, so Iterations 3 gives 6.
    return 2 * int64_t{iterationsAt(time)};
}

void ProgramBlurEffect::render(Rend::Renderer* renderer, float time)
{
    if (!source || !destination || (!glslProgram && !fragmentProgram))
        return;
    Rend::InternalTexture* target = scratchDestination(destination);
    if (!target)
        return;
    // The blur never registered Color or Multiply, so it uses the preset defaults instead of
    // reading them.
    const Core::Vector4Value color = glow ? valueAt(*this, "Color", time, kBlurColor) : preset(kBlurColor);
    const float multiply = glow ? valueAt(*this, "Multiply", time, kMultiply).value : kMultiply;
    const float factor = valueAt(*this, "Factor", time, kFactor).value;
    const int32_t iterations = iterationsAt(time);

    const ScratchFrame frame(*target, ScratchFrame::Axis::YDown);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const BoundProgram program(*renderer, glslProgram, fragmentProgram);
    setWeight(program, glow ? multiply : factor);
    if (glow)
        setColor(program, {color.x, color.y, color.z, color.w});
    // A sampler that the program lacks gives unit -1: the pass draws without
    // binding anything.
    const std::array<int32_t, 1> glslUnits{program.unit("Texture0", 0)};
    // The ARB blur gives the same input to units 2, 1 and 0. The glow and every GLSL program use
    // the single unit from the sampler lookup.
    const std::array<int32_t, 3> arbUnits{2, 1, 0};
    const std::span<const int32_t> units =
        glow || program.isGLSL() ? std::span<const int32_t>(glslUnits) : std::span<const int32_t>(arbUnits);
    const float w = static_cast<float>(target->getWidth());
    const float h = static_cast<float>(target->getHeight());
    // One step is one destination texel: a 256-wide destination gives 1/256 across.
    const float stepS = 1.0f / w;
    const float stepT = 1.0f / h;
    auto pass = [&](const Core::Ref<Rend::Texture>& input, float s, float t) {
        setStep(program, s, t);
        for (const int32_t unit : units)
            if (unit >= 0)
                renderer->bindTexture(unit, input);
        // Texture setup runs only when the last unit in the list was bound.
        if (units.back() >= 0)
            setUpTexture({.repeat = glow, .clamp = !glow});
        ShaderFrame::quad(0.0f, 0.0f, w, h);
        for (const int32_t unit : units)
            if (unit >= 0)
                renderer->unbindTexture(unit, input);
        // Copying after every pass is what lets the next pass read Destination.
        frame.copy();
    };
    for (int32_t i = 0; i < iterations; ++i) {
        // Only the first pass reads Source; every later pass reads what the previous copy left in
        // Destination.
        pass(i == 0 ? source : destination, stepS, 0.0f);
        // After the glow's first horizontal pass, the weight becomes Factor and the colour black.
        // This holds for every later pass, including this iteration's vertical one.
        if (glow && i == 0) {
            setWeight(program, factor);
            setColor(program, kBlack);
        }
        pass(destination, 0.0f, stepT);
    }
}

} // namespace EFX
