/*
 * Draws the radial and spiral zoom blurs. render reads the parameters at the time and wraps the
 * destination's scratch texture in a y-down ScratchFrame. For each pass that forEachPass hands it,
 * render binds that pass's input and draws it blended as an enlarged quad whose centre moves along
 * a drift, then copies the frame. KeptColorMask puts back the colour mask that the passes from the
 * second on change.
 */
#include "effects/ZoomBlurEffect.h"

#include "core/FloatVariable.h"
#include "core/VectorVariable.h"
#include "effects/EffectValues.h"
#include "effects/ScratchFrame.h"
#include "render/Renderer.h"

#include <GL/glew.h>

#include <array>

namespace EFX {

namespace {
const Math::Vector2 kCenter{0.5f, 0.5f};
const Math::Vector2 kOrigin{0.49f, 0.49f};
constexpr float kTwist = 0.0f;

// The colour mask as found, put back when the scope ends.
class KeptColorMask {
public:
    KeptColorMask() { glGetBooleanv(GL_COLOR_WRITEMASK, mask.data()); }
    ~KeptColorMask() { glColorMask(mask[0], mask[1], mask[2], mask[3]); }
    KeptColorMask(const KeptColorMask&) = delete;
    KeptColorMask& operator=(const KeptColorMask&) = delete;

private:
    std::array<GLboolean, 4> mask{};
};

} // namespace

void drawBlurQuad(float x, float y, float d, float alpha, float w, float h)
{
    const float hw = w / 2.0f;
    const float hh = h / 2.0f;
    // Half a texel in texture units: for w = 256, s0 = 0.5 / 256 ≈ 0.00195, so s runs from the
    // centre of texel 0 to the centre of texel 255.
    const float s0 = 0.5f / w;
    const float t0 = 0.5f / h;
    glBegin(GL_QUADS);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glTexCoord2f(s0, 1.0f - t0);
    // For x = 128, w = 256 and d = 3, the quad spans -3 to 259 in x.
    glVertex2f(x - hw - d, y - hh - d);
    glTexCoord2f(s0, t0);
    glVertex2f(x - hw - d, y + hh + d);
    glTexCoord2f(1.0f - s0, t0);
    glVertex2f(x + hw + d, y + hh + d);
    glTexCoord2f(1.0f - s0, 1.0f - t0);
    glVertex2f(x + hw + d, y - hh - d);
    glEnd();
}

void drawRotatedBlurQuad(float x, float y, float d, float alpha, float angle, float w, float h)
{
    glPushMatrix();
    // Translating to (x, y), rotating and translating back turns the quad about its own centre;
    // the push and pop leave the caller's matrix as it was.
    glTranslatef(x, y, 0.0f);
    glRotatef(angle, 0.0f, 0.0f, 1.0f);
    glTranslatef(-x, -y, 0.0f);
    drawBlurQuad(x, y, d, alpha, w, h);
    glPopMatrix();
}

ZoomBlurEffect::ZoomBlurEffect(bool twist) : RadiusBlurEffect(1), spiral(twist)
{
    if (spiral)
        addParameter<Core::FloatVariable>("Twist", "rotation angle", kTwist);
    addParameter<Core::Vector2Variable>("Center", "position", kCenter);
    addParameter<Core::Vector2Variable>("Origin", "position", kOrigin);
    addTextureNames();
}

void ZoomBlurEffect::render(Rend::Renderer* renderer, float time)
{
    if (!source || !destination)
        return;
    const int32_t bound = passBound(time);
    const float twist = spiral ? valueAt(*this, "Twist", time, kTwist).value : kTwist;
    const Core::Vector2Value c = valueAt(*this, "Center", time, kCenter);
    const Core::Vector2Value o = valueAt(*this, "Origin", time, kOrigin);
    Rend::InternalTexture* target = scratchDestination(destination);
    if (!target)
        return;
    const ScratchFrame frame(*target, ScratchFrame::Axis::YDown);
    // Declared after frame, so it is destroyed first and the mask is restored before the frame
    // ends.
    const KeptColorMask mask;
    const float w = static_cast<float>(target->getWidth());
    const float h = static_cast<float>(target->getHeight());
    const float n = static_cast<float>(bound);
    // With n = 8 and w = 256, k = 0.0625; for the radial blur, Center 0.5 and Origin 0.49 give
    // drift.x = -0.000625, so the last pass centres at 256 × 0.499375 = 127.84, 0.16 pixels off.
    const float k = 2.0f * n / w;
    // The radial blur's centre moves towards Origin, the spiral's away.
    const Math::Vector2 drift = spiral ? Math::Vector2{(c.x - o.x) * k, (c.y - o.y) * k}
                                       : Math::Vector2{(o.x - c.x) * k, (o.y - c.y) * k};
    forEachPass(bound, [&](int64_t i, const Core::Ref<Rend::Texture>& input) {
        renderer->bindTexture(0, input);
        setUpTexture({.repeat = !spiral, .clamp = spiral});
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const float reach = static_cast<float>(i);
        const float f = reach / n;
        const float x = w * (c.x + drift.x * f);
        const float y = h * (c.y + drift.y * f);
        const float alpha = i == 1 ? 1.0f : 0.5f;
        // Nothing in the loop resets the mask, so alpha writes stay off for pass 2 and every later
        // pass until mask is destroyed.
        if (i == 2)
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        if (spiral)
            drawRotatedBlurQuad(x, y, reach, alpha, f * twist, w, h);
        else
            drawBlurQuad(x, y, reach, alpha, w, h);
        renderer->unbindTexture(0, input);
        frame.copy();
    });
}

} // namespace EFX
