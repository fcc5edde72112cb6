/*
 * Draws the picture texture over a quad of Width x Height through a displacement program that also
 * samples the map texture. prepare resolves both textures and picks the GLSL or ARB fragment
 * program. render reads every parameter at the time, feeds them to whichever program the
 * ShaderFrame bound, binds the two textures and draws. unprepare drops only the programs, so
 * render does nothing until the next prepare.
 */
#include "effects/DisplacementEffect.h"

#include "core/FloatVariable.h"
#include "core/VectorVariable.h"
#include "effects/EffectValues.h"
#include "effects/ProgramChoice.h"
#include "effects/ShaderFrame.h"

#include <cmath>

namespace EFX {

namespace {
const Math::Vector2 kScale{1.0f, 1.0f};
const Math::Vector2 kDisplacementOffset{0.0f, 0.0f};
constexpr float kWidth = 640.0f;
constexpr float kHeight = 480.0f;
} // namespace

DisplacementEffect::DisplacementEffect()
{
    notifyOnDrawMode(*this);
    addNameVariable(*this, "Displacement Map", "texture");
    addNameVariable(*this, "Texture", "texture");
    addParameter<Core::Vector2Variable>("Displacement Scale", "displacement scale", kScale);
    addParameter<Core::Vector2Variable>("Offset", "displacement offset", kDisplacementOffset);
    addParameter<Core::Vector4Variable>("Color", "color", kWhite);
    addParameter<Core::FloatVariable>("Width", "width", kWidth);
    addParameter<Core::FloatVariable>("Height", "height", kHeight);
}

void DisplacementEffect::prepare()
{
    displacementMap = textureNamedBy(*this, "Displacement Map");
    texture = textureNamedBy(*this, "Texture");
    choosePrograms("displacement", glslProgram, fragmentProgram);
    prepareDrawMode();
}

void DisplacementEffect::unprepare()
{
    glslProgram.reset();
    fragmentProgram.reset();
}

void DisplacementEffect::render(Rend::Renderer* renderer, float time)
{
    if (!displacementMap || !texture || (!glslProgram && !fragmentProgram))
        return;
    // Each value starts from its default before getValue reads the variable at the time.
    Core::Vector2Value scale = preset(kScale);
    Core::Vector2Value offset = preset(kDisplacementOffset);
    Core::Vector4Value color = preset(kWhite);
    Core::FloatValue width = preset(kWidth);
    Core::FloatValue height = preset(kHeight);
    getValue("Displacement Scale", time, &scale);
    getValue("Offset", time, &offset);
    getValue("Color", time, &color);
    getValue("Width", time, &width);
    getValue("Height", time, &height);
    // A screen without extent has no projection (GL refuses it) and no texel size.
    if (width.value == 0.0f || height.value == 0.0f || !std::isfinite(width.value) || !std::isfinite(height.value))
        return;
    // With the default 640 x 480 screen the texel size is 0.0015625 by about 0.00208.
    const float texelX = 1.0f / width.value;
    const float texelY = 1.0f / height.value;

    // The frame sets up the Width x Height projection and binds one of the two programs, read back
    // through program().
    ShaderFrame frame(*renderer, width.value, height.value, glslProgram, fragmentProgram);
    const BoundProgram& program = frame.program();
    if (program.isGLSL()) {
        const Rend::GLSLProgram& glsl = *program.getGLSL();
        glsl.setUniform2f("TexelSize", texelX, texelY);
        glsl.setUniform2f("Offset", offset.x, offset.y);
        glsl.setUniform2f("DisplacementScale", scale.x, scale.y);
        glsl.setUniform4f("Color", color.x, color.y, color.z, color.w);
    } else {
        Rend::FragmentProgram::setLocalParameter2f(0, texelX, texelY);
        Rend::FragmentProgram::setLocalParameter2f(1, scale.x, scale.y);
        Rend::FragmentProgram::setLocalParameter4f(2, color.x, color.y, color.z, color.w);
        Rend::FragmentProgram::setLocalParameter2f(3, offset.x, offset.y);
    }
    frame.bindTexture(program.unit("DisplacementMap", 0), displacementMap);
    // Only the picture repeats, so coordinates pushed past its edges wrap round.
    frame.bindTexture(program.unit("Texture", 1), texture, {.repeat = true});
    ShaderFrame::drawQuad(getDrawMode(), 0.0f, 0.0f, width.value, height.value);
}

} // namespace EFX
