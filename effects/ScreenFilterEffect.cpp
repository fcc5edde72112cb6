/*
 * Shared body of the full-screen shader filters. The constructor registers the texture name, the
 * colour and an optional float input. prepare resolves the texture, the programs of the stem and
 * the draw mode. render sends the values to whichever program the ShaderFrame binds and draws one
 * quad over the 640 x 480 screen.
 */
#include "effects/ScreenFilterEffect.h"

#include "core/FloatVariable.h"
#include "core/VectorVariable.h"
#include "effects/EffectValues.h"
#include "effects/ProgramChoice.h"
#include "effects/ShaderFrame.h"

namespace EFX {

ScreenFilterEffect::ScreenFilterEffect(std::string programStem, std::string inputKey, const std::string& description,
    float inputValue)
    : stem(std::move(programStem)), input(std::move(inputKey)), inputDefault(inputValue)
{
    notifyOnDrawMode(*this);
    addNameVariable(*this, "Texture", "texture");
    addParameter<Core::Vector4Variable>("Color", "color", kWhite);
    if (!input.empty())
        addParameter<Core::FloatVariable>(input, description, inputDefault);
}

void ScreenFilterEffect::prepare()
{
    texture = textureNamedBy(*this, "Texture");
    choosePrograms(stem, glslProgram, fragmentProgram);
    prepareDrawMode();
}

void ScreenFilterEffect::unprepare()
{
    glslProgram.reset();
    fragmentProgram.reset();
}

void ScreenFilterEffect::render(Rend::Renderer* renderer, float time)
{
    // Nothing is drawn without a texture or without either program, so ShaderFrame always has a
    // program to bind.
    if (!texture || (!glslProgram && !fragmentProgram))
        return;
    // Presetting to the defaults keeps a value that cannot be evaluated into this kind at the
    // default instead of leaving it unset.
    Core::Vector4Value color = preset(kWhite);
    getValue("Color", time, &color);
    // Without an input key the value stays at inputDefault and is never sent to the program.
    Core::FloatValue value = preset(inputDefault);
    if (!input.empty())
        getValue(input, time, &value);

    ShaderFrame frame(*renderer, 640.0, 480.0, glslProgram, fragmentProgram);
    const BoundProgram& program = frame.program();
    // The GLSL program is tested first because the frame binds it in preference to the ARB one.
    if (program.isGLSL()) {
        program.getGLSL()->setUniform4f("Color", color.x, color.y, color.z, color.w);
        if (!input.empty())
            program.getGLSL()->setUniform1f(input, value.value);
    } else if (input.empty()) {
        Rend::FragmentProgram::setLocalParameter4f(0, color.x, color.y, color.z, color.w);
    } else {
        Rend::FragmentProgram::setLocalParameter1f(0, value.value);
        Rend::FragmentProgram::setLocalParameter4f(1, color.x, color.y, color.z, color.w);
    }
    // A unit of -1 from a program without a Texture sampler reaches bindTexture, which then binds
    // nothing.
    frame.bindTexture(program.unit("Texture", 0), texture);
    // Drawn while the frame still holds the program and texture; both are released when the frame
    // leaves scope.
    ShaderFrame::drawQuad(getDrawMode(), 0.0f, 0.0f, 640.0f, 480.0f);
}

} // namespace EFX
