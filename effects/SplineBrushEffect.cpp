#include "effects/SplineBrushEffect.h"

#include "core/FloatVariable.h"
#include "core/StringVariable.h"
#include "core/VectorVariable.h"
#include "effects/Frame2D.h"
#include "effects/RepeatingTexture.h"
#include "effects/ValueAt.h"
#include "render/Renderer.h"
#include "render/TextureLibrary.h"

#include <GL/glew.h>

namespace EFX {

namespace {

const Math::Vector2 kScreenCentre{320.0f, 240.0f};
const Math::Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace

SplineBrushEffect::SplineBrushEffect()
{
    auto name = addParameter<Core::StringVariable>("Texture", "texture", std::string());
    name->setFlag1(1);
    name->setNotify(1);
    auto brushName = addParameter<Core::StringVariable>("Brush", "texture", std::string());
    brushName->setFlag1(1);
    brushName->setNotify(1);
    addParameter<Core::FloatVariable>("BrushSize", "brush size", 32.0f);
    addParameter<Core::FloatVariable>("Dissolve", "dissolve", 0.5f);
    addParameter<Core::Vector4Variable>("Color", "RGBA Color", kWhite);
    addParameter<Core::Vector2Variable>("Position", "position", kScreenCentre);
    addParameter<Core::FloatVariable>("Segments", "path segments per second", 16.0f);
}

void SplineBrushEffect::prepare()
{
    prepareDrawMode();
    Rend::TextureLibrary& library = Rend::TextureLibrary::instance();
    brush = library.find(stringAt(*this, "Brush", 0.0f));
    texture = library.find(stringAt(*this, "Texture", 0.0f));
}

void SplineBrushEffect::unprepare() {}

std::vector<float> SplineBrushEffect::stampTimes(float start, float time, float segments)
{
    std::vector<float> times;
    const float step = 1.0f / segments;
    for (float s = start; s <= time && times.size() < static_cast<size_t>(kMaxStamps);) {
        times.push_back(s);
        const float next = s + step;
        if (!(next > s))
            break;
        s = next;
    }
    return times;
}

void SplineBrushEffect::render(Rend::Renderer* renderer, float time)
{
    if (!texture || !brush)
        return;
    const float segments = floatAt(*this, "Segments", time, 16.0f);
    const float size = floatAt(*this, "BrushSize", time, 32.0f);
    const float dissolve = floatAt(*this, "Dissolve", time, 0.5f);
    const Math::Vector4 color = vector4At(*this, "Color", time, kWhite);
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
    bindRepeatingTexture(*renderer, brush);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBegin(GL_QUADS);
    glColor4f(0.0f, 0.0f, 0.0f, dissolve);
    for (const float s : stampTimes(getInterval().getStart(), time, segments)) {
        // A Position of another kind writes nothing: the stamp lies at the default.
        Core::Vector2Value p;
        p.x = kScreenCentre.x;
        p.y = kScreenCentre.y;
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
    }
    glEnd();

    // Picture x (1 - mask) + what was there x mask. The blend function stays
    // in force afterwards; the enable bits are restored.
    bindRepeatingTexture(*renderer, texture);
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
