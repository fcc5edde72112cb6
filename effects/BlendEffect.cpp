/*
 * Draws Base and Decal through the program that Blender names. prepare resolves the two textures
 * and the program. render does nothing unless all three exist; otherwise it sets the Color
 * uniform, binds Base to Texture0 and Decal to Texture1, and draws a quad over the whole 640 x 480
 * area.
 */
#include "effects/BlendEffect.h"

#include "core/VectorVariable.h"
#include "effects/EffectValues.h"
#include "effects/ProgramChoice.h"
#include "effects/ShaderFrame.h"

namespace EFX {

BlendEffect::BlendEffect()
{
    notifyOnDrawMode(*this);
    addParameter<Core::Vector4Variable>("Color", "color", kWhite);
    addNameVariable(*this, "Base", "texture");
    addNameVariable(*this, "Decal", "texture");
    addNameVariable(*this, "Blender", "program");
}

void BlendEffect::prepare()
{
    base = textureNamedBy(*this, "Base");
    decal = textureNamedBy(*this, "Decal");
    Core::StringValue blender;
    // Blender is read once, at time 0, so animating it has no effect until the next prepare.
    getValue("Blender", 0.0f, &blender);
    chooseGLSLProgram(blender.value, glslProgram);
    prepareDrawMode();
}

void BlendEffect::unprepare()
{
    glslProgram.reset();
    base.reset();
    decal.reset();
}

void BlendEffect::render(Rend::Renderer* renderer, float time)
{
    if (!base || !decal || !glslProgram)
        return;
    // Without a Color variable of that kind, the quad stays white.
    Core::Vector4Value color = preset(kWhite);
    getValue("Color", time, &color);

    ShaderFrame frame(*renderer, 640.0, 480.0, glslProgram, nullptr);
    glslProgram->setUniform4f("Color", color.x, color.y, color.z, color.w);
    frame.bindTexture(frame.program().unit("Texture0", 0), base);
    frame.bindTexture(frame.program().unit("Texture1", 1), decal);
    ShaderFrame::drawQuad(getDrawMode(), 0.0f, 0.0f, 640.0f, 480.0f);
}

} // namespace EFX
