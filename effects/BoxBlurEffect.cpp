/*
 * Blurs through two texture units: render checks the extensions, the textures and the scratch
 * target, then runs each pass as an x half and a y half. Each half binds its input on both units
 * with combiners that average two taps, draws a quad whose unit-1 coordinates are drawn in by the
 * reach, and copies the frame, so the y half reads what the x half left in the destination.
 */
#include "effects/BoxBlurEffect.h"

#include "effects/ScratchFrame.h"
#include "render/Extensions.h"
#include "render/Renderer.h"

#include <GL/glew.h>

namespace EFX {

namespace {

bool twoTapUnitsPresent(const Rend::Renderer& renderer)
{
    const Rend::Extensions& e = Rend::extensions();
    return e.ARB_multitexture && e.ARB_texture_env_combine && renderer.getTextureUnitCount() >= 2;
}

void repeatBothWays()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// The w x h quad with unit 0 spanning the texture and unit 1 reading it from
// (du, dv) to (1 - du, 1 - dv): along the half pass's axis the second tap
// runs d ahead at the low edge and d behind at the high edge.
void drawTwoTapQuad(float w, float h, float du, float dv)
{
    // Unit 1's range is pulled in by d at both ends: with du = 0.01, s runs 0.01 .. 0.99 while
    // unit 0 runs 0 .. 1, so the two taps agree in the middle and part by d at the edges.
    const float s0 = du;
    const float s1 = 1.0f - du;
    const float t0 = dv;
    const float t1 = 1.0f - dv;
    glBegin(GL_QUADS);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 0.0f, 0.0f);
    glMultiTexCoord2fARB(GL_TEXTURE1_ARB, s0, t0);
    glVertex2f(0.0f, 0.0f);
    glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 0.0f, 1.0f);
    glMultiTexCoord2fARB(GL_TEXTURE1_ARB, s0, t1);
    glVertex2f(0.0f, h);
    glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 1.0f, 1.0f);
    glMultiTexCoord2fARB(GL_TEXTURE1_ARB, s1, t1);
    glVertex2f(w, h);
    glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 1.0f, 0.0f);
    glMultiTexCoord2fARB(GL_TEXTURE1_ARB, s1, t0);
    glVertex2f(w, 0.0f);
    glEnd();
}

} // namespace

BoxBlurEffect::BoxBlurEffect() : RadiusBlurEffect(2)
{
    addTextureNames();
}

void BoxBlurEffect::bindTwoTapUnits(Rend::Renderer& renderer, const Core::Ref<Rend::Texture>& texture)
{
    renderer.bindTexture(0, texture);
    repeatBothWays();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_PRIMARY_COLOR_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, GL_SRC_COLOR);

    renderer.bindTexture(1, texture);
    repeatBothWays();
    // The constant is the interpolation weight: previous x 0.5 + texel x (1 - 0.5).
    const GLfloat half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, half);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_INTERPOLATE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB, GL_PREVIOUS_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB_ARB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB_ARB, GL_CONSTANT_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB_ARB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB_ARB, GL_SRC_COLOR);
}

void BoxBlurEffect::unbindTwoTapUnits(Rend::Renderer& renderer, const Core::Ref<Rend::Texture>& texture)
{
    renderer.unbindTexture(1, texture);
    renderer.unbindTexture(0, texture);
}

void BoxBlurEffect::render(Rend::Renderer* renderer, float time)
{
    // Missing textures or units leave the destination untouched.
    if (!source || !destination || !twoTapUnitsPresent(*renderer))
        return;
    const int32_t bound = passBound(time);
    Rend::InternalTexture* target = scratchDestination(destination);
    if (!target)
        return;
    const ScratchFrame frame(*target, ScratchFrame::Axis::YUp);
    // White, so unit 0's modulate by the primary colour keeps the texel as it is.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float w = static_cast<float>(target->getWidth());
    const float h = static_cast<float>(target->getHeight());
    forEachPass(bound, [&](int64_t i, const Core::Ref<Rend::Texture>& input) {
        // du = i / (2w): with i = 4 on a 256-wide target, du = 4 / 512, two texels.
        const float reach = static_cast<float>(i);
        const float du = reach / (2.0f * w);
        const float dv = reach / (2.0f * h);
        bindTwoTapUnits(*renderer, input);
        drawTwoTapQuad(w, h, du, 0.0f);
        unbindTwoTapUnits(*renderer, input);
        frame.copy();
        // The copy after the x half fills the destination, which the y half binds here, so this
        // order makes the y blur act on the x result.
        bindTwoTapUnits(*renderer, destination);
        drawTwoTapQuad(w, h, 0.0f, dv);
        unbindTwoTapUnits(*renderer, destination);
        frame.copy();
    });
}

} // namespace EFX
