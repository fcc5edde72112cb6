/*
 * Draws one text string in a named font, at a pose read each frame. prepare looks the font up by
 * the "Font" value at time 0 and reads the text. render returns when no font was found. Otherwise
 * it rereads the text and reads the pose and colour at the frame's time, then measures the text so
 * its box can be centred. It draws between the font's begin and end in the draw mode and adds the
 * glyphs drawn to the renderer's statistics.
 */
#include "effects/TextEffect.h"

#include "core/FloatVariable.h"
#include "core/StringVariable.h"
#include "core/VectorVariable.h"
#include "effects/DrawMode.h"
#include "effects/Frame2D.h"
#include "render/FontLibrary.h"
#include "render/Renderer.h"

#include <GL/glew.h>

namespace EFX {

TextEffect::TextEffect()
{
    parameter("DrawMode").setNotify(1);
    parameter("DrawMode").setFlag3(0);
    auto fontName = addParameter<Core::StringVariable>("Font", "font", std::string());
    fontName->setFlag1(1);
    fontName->setNotify(1);
    addParameter<Core::StringVariable>("Text", "text", std::string())->setFlag1(1);
    addParameter<Core::Vector4Variable>("Color", "RGBA color", Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    addParameter<Core::Vector2Variable>("Position", "position", Math::Vector2{320.0f, 240.0f});
    addParameter<Core::Vector2Variable>("PivotPoint", "pivot point", Math::Vector2{0.0f, 0.0f});
    addParameter<Core::Vector2Variable>("Scale", "scale", Math::Vector2{1.0f, 1.0f});
    addParameter<Core::FloatVariable>("Angle", "rotation", 0.0f);
}

void TextEffect::prepare()
{
    Core::StringValue name;
    // The font is looked up once here; while `font` stays null, render returns before reading
    // anything.
    getValue("Font", 0.0f, &name);
    font = Rend::FontLibrary::instance().find(name.value);
    prepareDrawMode();
    // The text's storage grows here rather than in the first frame.
    readText();
}

void TextEffect::readText()
{
    // Cleared first, so if getValue sets no value the text stays empty instead of keeping the
    // previous frame's text.
    text.value.clear(); // the default
    getValue("Text", 0.0f, &text);
}

void TextEffect::render(Rend::Renderer* renderer, float time)
{
    if (!font)
        return;
    Core::Vector2Value position;
    Core::Vector2Value pivot;
    Core::Vector2Value scale;
    Core::FloatValue angle;
    Core::Vector4Value color;
    // The text is read at time 0 here too, not at `time`, while every other parameter follows the
    // frame's time.
    readText();
    getValue("Position", time, &position);
    getValue("PivotPoint", time, &pivot);
    getValue("Scale", time, &scale);
    getValue("Angle", time, &angle);
    getValue("Color", time, &color);

    const Frame2D frame = Frame2D::screenYDown();
    int32_t width = 0;
    int32_t height = 0;
    font->measure(text.value, width, height);
    // Half the measured box, in whole units: the box's centre lies on Position.
    const float hw = static_cast<float>(width / 2);
    const float hh = static_cast<float>(height / 2);
    // With a box 101 x 20 at Position (320, 240): hw = 50 and hh = 10, so the origin is (270, 230)
    // and the pivot offset is (50 + pivot.x, 10 + pivot.y). Rotation and scale therefore act about
    // the box's centre, shifted by PivotPoint.
    pivotTransform({position.x - hw, position.y - hh}, {pivot.x + hw, pivot.y + hh}, angle.value, {scale.x, scale.y});
    font->begin();
    const GLfloat rgba[4] = {color.x, color.y, color.z, color.w};
    Rend::DrawStatistics& statistics = renderer->getStatistics();
    // The colour is set inside the pass, so each pass of a two-draw mode starts from the text's
    // colour.
    drawInMode(getDrawMode(), [&] {
        glColor4fv(rgba);
        const size_t drawn = font->draw(0.0f, 0.0f, text.value);
        // Added once per pass, so a two-draw mode counts the glyphs twice.
        Rend::DrawStatistics::add(statistics.glyphs, static_cast<int64_t>(drawn));
    });
    Rend::Font::end();
}

} // namespace EFX
