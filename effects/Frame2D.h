#pragma once
// The frame shared by the 2-D effects: the enable attributes pushed,
// lighting, depth test and face culling (unless kept) off, depth writes off,
// and an orthographic projection over a virtual screen with an identity
// model-view, both matrices pushed. Leaving the scope pops the projection and
// the model-view, turns depth writes on (not back to their earlier value) and
// pops the attributes.
#include "math/Vector2.h"

namespace EFX {

class Frame2D {
public:
    // Whether the frame turns face culling off or leaves it as it finds it.
    enum class Culling { Off, Kept };

    // The view volume of the orthographic projection, depth -1 to 1.
    Frame2D(double left, double right, double bottom, double top, Culling culling = Culling::Off)
        : Frame2D(left, right, bottom, top, -1.0, 1.0, culling)
    {
    }
    // The same with the depth range zNear to zFar.
    Frame2D(double left, double right, double bottom, double top, double zNear, double zFar,
        Culling culling = Culling::Off);
    ~Frame2D();
    Frame2D(const Frame2D&) = delete;
    Frame2D& operator=(const Frame2D&) = delete;

    // The 640 x 480 virtual screen with its origin at the top left, y down.
    static Frame2D screenYDown() { return Frame2D(0.0, 640.0, 480.0, 0.0); }
    // The same with its origin at the bottom left, y up.
    static Frame2D screenYUp() { return Frame2D(0.0, 640.0, 0.0, 480.0); }
};

// What follows a texture's bind, on the unit the bind left active: the wrap
// modes of GL_TEXTURE_2D set to repeat or to clamp (when asked), the
// environment mode GL_MODULATE, and coordinate generation Q, R, S and T off
// (when asked).
struct TextureSetup {
    bool repeat = false;
    bool generationOff = true;
    bool clamp = false;
};
void setUpTexture(TextureSetup setup);

// Multiplies onto the model-view matrix a move to `origin` and a rotation by
// `angle` degrees (clockwise when y points down) and a scaling, both about
// origin + pivot: a point v lands at origin + pivot + rotate(scale(v - pivot)).
void pivotTransform(const Math::Vector2& origin, const Math::Vector2& pivot, float angle, const Math::Vector2& scale);

// Multiplies onto the model-view matrix a move to `origin` and a rotation by
// `angle` degrees about the view axis at eye depth `depth`: what lies at
// z = -depth turns about the origin.
void turnAtDepth(const Math::Vector2& origin, float angle, float depth);

} // namespace EFX
