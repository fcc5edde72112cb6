#include "effects/SplineBrushEffect.h"

#include "core/FloatVariable.h"
#include "core/VectorVariable.h"
#include "effects/EffectValues.h"
#include "effects/Frame2D.h"
#include "render/Renderer.h"

#include <GL/glew.h>

namespace EFX {

namespace {

const Math::Vector2 kScreenCentre{320.0f, 240.0f};
constexpr float kBrushSize = 32.0f;
constexpr float kDissolve = 0.5f;
constexpr float kBrushSegments = 16.0f;

} // namespace

SplineBrushEffect::SplineBrushEffect()
{
    addNameVariable(*this, "Texture", "texture");
    addNameVariable(*this, "Brush", "texture");
    addParameter<Core::FloatVariable>("BrushSize", "brush size", kBrushSize);
    addParameter<Core::FloatVariable>("Dissolve", "dissolve", kDissolve);
    addParameter<Core::Vector4Variable>("Color", "RGBA Color", kWhite);
    addParameter<Core::Vector2Variable>("Position", "position", kScreenCentre);
    addParameter<Core::FloatVariable>("Segments", "path segments per second", kBrushSegments);
}

void SplineBrushEffect::prepare()
{
    prepareDrawMode();
    brush = textureNamedBy(*this, "Brush");
    texture = textureNamedBy(*this, "Texture");
}

void SplineBrushEffect::unprepare() {}

std::vector<float> SplineBrushEffect::stampTimes(float start, float time, float segments)
{
    std::vector<float> times;
    forEachStampTime(start, time, segments, [&times](float s) { times.push_back(s); });
    return times;
}

void SplineBrushEffect::render(Rend::Renderer* renderer, float time)
{
    if (!texture || !brush)
        return;
    const float segments = valueAt(*this, "Segments", time, kBrushSegments).value;
    const float size = valueAt(*this, "BrushSize", time, kBrushSize).value;
    const float dissolve = valueAt(*this, "Dissolve", time, kDissolve).value;
    const Core::Vector4Value color = valueAt(*this, "Color", time, kWhite);
    const Core::Ref<Core::Variable> path = find("Position");

    const Frame2D frame = Frame2D::screenYDown();
    // The mask starts at alpha 0 over the whole screen; only alpha is written.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glBegin(GL_QUADS);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glVertex2i(640, 480);
    glVertex2i(0, 480);
    glVertex2i(0, 0);
    glVertex2i(640, 0);
    glEnd();

    // Each stamp adds the square of its alpha (Dissolve times the brush's)
    // to the mask: the source factor weighs the alpha channel too.
    renderer->bindTexture(0, brush);
    setUpTexture({.repeat = true});
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBegin(GL_QUADS);
    glColor4f(0.0f, 0.0f, 0.0f, dissolve);
    forEachStampTime(getInterval().getStart(), time, segments, [&](float s) {
        // A Position of another kind writes nothing: the stamp lies at the default.
        Core::Vector2Value p = preset(kScreenCentre);
        if (path)
            path->evaluate(s, &p);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(p.x + size, p.y + size);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(p.x - size, p.y + size);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(p.x - size, p.y - size);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(p.x + size, p.y - size);
    });
    glEnd();

    // Picture x (1 - mask) + what was there x mask. The blend function stays
    // in force afterwards; the enable bits are restored.
    renderer->bindTexture(0, texture);
    setUpTexture({.repeat = true});
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA);
    glBegin(GL_QUADS);
    glColor4f(color.x, color.y, color.z, color.w);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(640.0f, 480.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 480.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(640.0f, 0.0f);
    glEnd();
    renderer->unbindTexture(0, texture);
}

} // namespace EFX
