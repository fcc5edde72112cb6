/*
 * Draws the named texture on a Width x Height rectangle of the y-down 640 x 480 screen. The
 * rectangle is moved, pivoted, rotated and scaled by the effect's variables and drawn in the
 * effect's draw mode. prepare resolves the texture and the mode at time 0, and render reads the
 * rest each frame.
 */
#include "effects/ImageEffect.h"

#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/StringVariable.h"
#include "core/VectorVariable.h"
#include "effects/DrawMode.h"
#include "effects/Frame2D.h"
#include "render/Renderer.h"
#include "render/TextureLibrary.h"

#include <GL/glew.h>

namespace EFX {

ImageEffect::ImageEffect()
{
    // Does the same as notifyOnDrawMode: "DrawMode" re-prepares the effect when set, and its third
    // flag byte is 0.
    parameter("DrawMode").setNotify(1);
    parameter("DrawMode").setFlag3(0);
    addParameter<Core::Vector4Variable>("Color", "RGBA Color", Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    addParameter<Core::Vector2Variable>("Position", "position", Math::Vector2{320.0f, 240.0f});
    addParameter<Core::Vector2Variable>("PivotPoint", "pivot point", Math::Vector2{0.0f, 0.0f});
    addParameter<Core::Vector2Variable>("Scale", "scale", Math::Vector2{1.0f, 1.0f});
    addParameter<Core::FloatVariable>("Angle", "rotation", 0.0f);
    addParameter<Core::IntegerVariable>("Width", "width (in pixels)", 320)->setFlag1(1);
    addParameter<Core::IntegerVariable>("Height", "height (in pixels)", 240)->setFlag1(1);
    // Texture gets flag1 and notify, like shapesPreparation, so a new name is resolved again at
    // once.
    auto name = addParameter<Core::StringVariable>("Texture", "texture", std::string());
    name->setFlag1(1);
    name->setNotify(1);
}

void ImageEffect::prepare()
{
    Core::StringValue name;
    getValue("Texture", 0.0f, &name);
    texture = Rend::TextureLibrary::instance().find(name.value);
    prepareDrawMode();
}

void ImageEffect::unprepare()
{
    texture.reset();
}

void ImageEffect::render(Rend::Renderer* renderer, float time)
{
    // These values are not preset with the registered defaults. A variable of another kind under a
    // key leaves whatever the value type starts with.
    Core::Vector4Value color;
    Core::Vector2Value position;
    Core::Vector2Value pivot;
    Core::Vector2Value scale;
    Core::FloatValue angle;
    Core::IntegerValue width;
    Core::IntegerValue height;
    getValue("Color", time, &color);
    getValue("Position", time, &position);
    getValue("PivotPoint", time, &pivot);
    getValue("Scale", time, &scale);
    getValue("Angle", time, &angle);
    getValue("Width", time, &width);
    getValue("Height", time, &height);

    // The frame lives to the end of render, so the unbind below still happens inside it.
    const Frame2D frame = Frame2D::screenYDown();
    pivotTransform({position.x, position.y}, {pivot.x, pivot.y}, angle.value, {scale.x, scale.y});
    // Without a matching texture nothing is bound here, but the quad is still drawn with Color.
    if (texture) {
        renderer->bindTexture(0, texture);
        setUpTexture({.repeat = true});
    }
    // For example, a Width of 320 gives hw = 160. The quad spans -160 to 160 about the pivoted
    // origin, centred on the screen at the default Position of (320, 240).
    const float hw = static_cast<float>(width.value) * 0.5f;
    const float hh = static_cast<float>(height.value) * 0.5f;
    // t = 0 at the quad's top edge.
    drawInMode(getDrawMode(), [&] {
        glBegin(GL_QUADS);
        glColor4f(color.x, color.y, color.z, color.w);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(-hw, -hh);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(-hw, hh);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(hw, hh);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(hw, -hh);
        glEnd();
    });
    // The unbind comes after drawInMode's resetDrawMode, so the texture stays bound through every
    // pass.
    if (texture)
        renderer->unbindTexture(0, texture);
}

} // namespace EFX
