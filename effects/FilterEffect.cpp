/*
 * Draws a texture through a named GLSL program on a rectangle of the 640 x 480 virtual screen.
 * prepare resolves the texture, the program and the draw mode at time 0; unprepare drops the
 * program; render reads the per-frame variables, sets the uniforms and draws the quad in the draw
 * mode. render does nothing until both the texture and the program exist.
 */
#include "effects/FilterEffect.h"

#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "effects/EffectValues.h"
#include "effects/ProgramChoice.h"
#include "effects/ShaderFrame.h"

#include <GL/glew.h>

namespace EFX {

namespace {
// These are the defaults registered by the constructor, reused as presets in render.
constexpr float kTextureSize = 256.0f;
const Math::Vector2 kFilterCentre{320.0f, 240.0f};
constexpr int32_t kRectWidth = 640;
constexpr int32_t kRectHeight = 480;
} // namespace

FilterEffect::FilterEffect()
{
    notifyOnDrawMode(*this);
    addNameVariable(*this, "Texture", "texture");
    addNameVariable(*this, "Filter", "program");
    addParameter<Core::Vector4Variable>("Color", "color", kWhite);
    addParameter<Core::FloatVariable>("Width", "texture width", kTextureSize);
    addParameter<Core::FloatVariable>("Height", "texture height", kTextureSize);
    addParameter<Core::Vector2Variable>("Position", "position", kFilterCentre);
    addParameter<Core::IntegerVariable>("Rect. Width", "width (in pixels)", kRectWidth)->setFlag1(1);
    addParameter<Core::IntegerVariable>("Rect. Height", "height (in pixels)", kRectHeight)->setFlag1(1);
}

void FilterEffect::prepare()
{
    texture = textureNamedBy(*this, "Texture");
    Core::StringValue filter;
    getValue("Filter", 0.0f, &filter);
    // If no program is set up for the name, glslProgram stays empty and render's first check
    // returns.
    chooseGLSLProgram(filter.value, glslProgram);
    prepareDrawMode();
}

void FilterEffect::unprepare()
{
    glslProgram.reset();
}

void FilterEffect::render(Rend::Renderer* renderer, float time)
{
    // An empty or unmatched Texture name, or no program, leaves the frame undrawn.
    if (!texture || !glslProgram)
        return;
    Core::Vector4Value color = preset(kWhite);
    Core::FloatValue width = preset(kTextureSize);
    Core::FloatValue height = preset(kTextureSize);
    Core::Vector2Value position = preset(kFilterCentre);
    Core::IntegerValue rectWidth = preset(kRectWidth);
    Core::IntegerValue rectHeight = preset(kRectHeight);
    getValue("Color", time, &color);
    getValue("Width", time, &width);
    getValue("Height", time, &height);
    getValue("Position", time, &position);
    getValue("Rect. Width", time, &rectWidth);
    getValue("Rect. Height", time, &rectHeight);
    // For example, a Rect. Width of 640 and a Rect. Height of 480 give halves of 320 and 240, so
    // the quad spans (-320, -240) to (320, 240) about Position.
    const float halfWidth = static_cast<float>(rectWidth.value) * 0.5f;
    const float halfHeight = static_cast<float>(rectHeight.value) * 0.5f;

    ShaderFrame frame(*renderer, 640.0, 480.0, glslProgram, nullptr);
    // Moves the rectangle's centre to Position, because the quad below is given about the origin.
    glTranslatef(position.x, position.y, 0.0f);
    const Rend::GLSLProgram& glsl = *glslProgram;
    glsl.setUniform4f("Color", color.x, color.y, color.z, color.w);
    // A Width or Height of 0 gives an infinite texel size; the program gets it as it is.
    glsl.setUniform2f("TexelSize", 1.0f / width.value, 1.0f / height.value);
    frame.bindTexture(frame.program().unit("Texture", 0), texture);
    // The draw mode is passed along so that the mode's settings cover this one quad.
    ShaderFrame::drawQuad(getDrawMode(), -halfWidth, -halfHeight, halfWidth, halfHeight);
}

} // namespace EFX
