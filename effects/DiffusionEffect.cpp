/*
 * Draws the texture through a square grid whose texture coordinates are recomputed every frame
 * from one of ten formulas. prepare reads Resolution once and sizes the grid to (n + 1) x (n + 1)
 * entries. render then calls displace, which fills every entry through diffused for the current
 * Type and Scale, and hands drawGrid to drawTextureGrid. displace and drawGrid share one
 * column-major layout, entry (a, b) at a x (n + 1) + b, so their loops must keep the same nesting.
 */
#include "effects/DiffusionEffect.h"

#include "core/IntegerVariable.h"
#include "core/TypeName.h"
#include "core/VectorVariable.h"
#include "effects/CountLimit.h"
#include "effects/EffectValues.h"
#include "effects/TextureGrid.h"

#include <GL/glew.h>

#include <cmath>
#include <string>

namespace EFX {

namespace {

// Default for the Resolution parameter and the fallback in prepare: 16 cells a side, 289 grid
// entries.
constexpr int32_t kResolution = 16;
constexpr float kPi = 3.1415927f;

// The coordinate of grid point (a, b) of an n x n grid (n > 0) for the type
// and the scale. Single precision, left to right, as the formulas read.
Math::Vector2 diffused(int32_t type, int32_t a, int32_t b, int32_t n, Math::Vector2 s)
{
    const float fn = static_cast<float>(n);
    const float gx = static_cast<float>(a) / fn;
    const float gy = static_cast<float>(b) / fn;
    const float X = gx - 0.5f;
    const float Y = gy - 0.5f;
    // h is the middle index by integer division, so ah and bh count whole grid steps from the
    // centre: for n = 16, a = 0 gives ah = -8.
    const int32_t h = n / 2;
    const float ah = static_cast<float>(a - h);
    const float bh = static_cast<float>(b - h);
    // 1.1170107 radians spread over n steps.
    const float k = kPi / (fn * kPi / 1.1170107f);
    switch (type) {
    case DiffusionEffect::TopLeft:
        return {gx + 0.01f * s.x, gy + 0.01f * s.y};
    case DiffusionEffect::TowardsCenter:
        // Each step from the middle moves the coordinate 0.001 x Scale further out: for n = 16 and
        // Scale 1, a = 0 gives -0.008 and a = 16 gives 1.008.
        return {gx + (static_cast<float>(a) - 0.5f * fn) * 0.001f * s.x,
                gy + (static_cast<float>(b) - 0.5f * fn) * 0.001f * s.y};
    case DiffusionEffect::RoundBottomRight:
        // The cosine is 1 on the anti-diagonal a + b = n; at the corner a = b = n of a 16 grid the
        // x angle is 0.32 pi, so x becomes about 0.536.
        return {gx * s.x * std::cos(kPi * static_cast<float>(a + b - n) / (fn / 0.32f)),
                gy * s.y * std::cos(kPi * static_cast<float>(a - b) / (fn / 0.16f))};
    case DiffusionEffect::CircleCenter: {
        if (h == 0) // a 1 x 1 grid: the angle would divide by zero
            return {gx, gy};
        const float c0 = gx + (static_cast<float>(a) - 0.5f * fn) * 0.003f - 0.5f;
        const float c1 = gy + (static_cast<float>(b) - 0.5f * fn) * 0.003f - 0.5f;
        const float fh = static_cast<float>(h);
        // For an even n each angle runs from -pi/4 to pi/4 across the grid, shifted by pi/32; x
        // uses its own cosine and the other axis's sine, so the turn differs per point.
        const float ax = kPi * ah / (fh * kPi / (kPi / 4.0f)) + kPi / 32.0f;
        const float ay = kPi * bh / (fh * kPi / (kPi / 4.0f)) + kPi / 32.0f;
        return {(std::cos(ax) * c0 - std::sin(ay) * c1) * s.x + 0.5f,
                (std::cos(ax) * c1 + std::sin(ay) * c0) * s.y + 0.5f};
    }
    case DiffusionEffect::SpiralCenter: {
        // The turn grows with the distance from the middle: the centre stays put, and the corner
        // of a 16 grid (d about 11.3) turns by about 0.56 radian at Scale 1.
        const float d = std::sqrt(ah * ah + bh * bh);
        const float tx = s.x * d * kPi / 64.0f;
        const float ty = s.y * d * kPi / 64.0f;
        return {std::cos(tx) * X - std::sin(ty) * Y + 0.5f, std::cos(tx) * Y + std::sin(ty) * X + 0.5f};
    }
    case DiffusionEffect::TrumpetCenter: {
        // With n = 16, k is about 0.0698, so the top and bottom rows (bh = -8 or 8) scale Y by
        // 0.848 cubed, about 0.61.
        const float c = std::cos(k * bh);
        return {std::cos(static_cast<float>(a + b - n) * k) * s.x * X + 0.5f, c * c * c * s.y * Y + 0.5f};
    }
    case DiffusionEffect::OutFromCenter:
        // Edges are pulled inwards: for n = 16 and Scale 1, a = 0 maps x to 0.5 - 0.5 x 0.848,
        // about 0.076.
        return {std::cos(s.x * k * ah) * X + 0.5f, std::cos(k * bh * s.y) * Y + 0.5f};
    case DiffusionEffect::WobblySinus: {
        const float d = std::sqrt(ah * ah + bh * bh);
        // m is 0.03225 at the default n = 16 and halves each time n doubles; since d stays below
        // n, phi stays under about 0.07 radian for n = 16.
        const float m = (16.0f / fn) * 0.03225f;
        const float phi = d * kPi / (fn * fn + fn * fn);
        return {std::cos(bh) * m * s.x + std::cos(phi) * X + std::sin(phi) * Y + 0.5f,
                std::cos(ah) * m * s.y + std::sin(phi) * X + std::cos(phi) * Y + 0.5f};
    }
    case DiffusionEffect::WildZ1:
        return {(std::cos(bh) * X + std::sin(ah) * Y) * s.x + X + 0.5f,
                (std::sin(ah) * X + std::cos(bh) * Y) * s.y + Y + 0.5f};
    case DiffusionEffect::WildZ2:
        return {(std::cos(ah) * X + std::sin(bh) * Y) * s.x + X + 0.5f,
                (std::sin(bh) * X + std::cos(ah) * Y) * s.y + Y + 0.5f};
    default: // "(none)" and values outside the list
        return {gx, gy};
    }
}

} // namespace

DiffusionEffect::DiffusionEffect()
{
    notifyOnDrawMode(*this);
    shapesPreparation(*addParameter<Core::IntegerVariable>("Resolution", "mesh resolution", kResolution));
    addVariable("Type",
                enumeration({"(none)", "top left", "towards center", "round bottom right", "circle center",
                             "spiral center", "trumpet center", "out from center", "wobbly sinus", "wild z 1",
                             "wild z 2"}),
                "diffusion type");
    addParameter<Core::Vector4Variable>("Color", "rgba color", Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    addParameter<Core::Vector2Variable>("Scale", "scaling factors", Math::Vector2{1.0f, 1.0f});
    addNameVariable(*this, "Texture", "texture");
}

void DiffusionEffect::prepare()
{
    prepareDrawMode();
    texture = textureNamedBy(*this, "Texture");
    // Read once at time 0, so an animated Resolution only takes effect at the next prepare.
    resolution = valueAt(*this, "Resolution", 0.0f, kResolution).value;
    grid.clear();
    if (resolution <= -2) // a negative size: no grid, nothing drawn
        return;
    // Computed in 64 bits so the square cannot overflow; a Resolution of -1 gives a side of 0 and
    // an empty grid.
    const int64_t side = int64_t(resolution) + 1;
    checkItemCount(Core::typeName<DiffusionEffect>(), *this, "Resolution", std::to_string(resolution),
                   static_cast<double>(side * side), kItemLimit, "grid vertices");
    grid.assign(static_cast<size_t>(side * side), {});
}

void DiffusionEffect::unprepare()
{
    grid.clear();
}

void DiffusionEffect::render(Rend::Renderer* renderer, float time)
{
    if (!texture || resolution <= 0 || grid.empty())
        return;
    // Recomputed every frame, so an animated Type or Scale shows at once.
    displace(time);
    drawTextureGrid(*renderer, *this, texture, time, Frame2D::Culling::Off, [this] { drawGrid(); });
}

void DiffusionEffect::displace(float time)
{
    if (grid.empty() || resolution <= 0)
        return;
    const int32_t type = valueAt(*this, "Type", time, int32_t(None)).value;
    const Core::Vector2Value v = valueAt(*this, "Scale", time, Math::Vector2{1.0f, 1.0f});
    const Math::Vector2 scale{v.x, v.y};
    const int32_t n = resolution;
    size_t i = 0;
    for (int32_t a = 0; a <= n; ++a)
        for (int32_t b = 0; b <= n; ++b)
            grid[i++] = diffused(type, a, b, n, scale);
}

void DiffusionEffect::drawGrid() const
{
    // A Resolution of at least 1 also keeps fn nonzero for the divisions below.
    if (grid.empty() || resolution < 1)
        return;
    const int32_t n = resolution;
    const float fn = static_cast<float>(n);
    const size_t side = static_cast<size_t>(n) + 1;
    glBegin(GL_QUADS);
    for (int32_t a = 0; a < n; ++a)
        for (int32_t b = 0; b < n; ++b) {
            const size_t i = static_cast<size_t>(a) * side + static_cast<size_t>(b);
            const float x0 = static_cast<float>(a) / fn;
            const float x1 = static_cast<float>(a + 1) / fn;
            const float y0 = static_cast<float>(b) / fn;
            const float y1 = static_cast<float>(b + 1) / fn;
            glTexCoord2fv(&grid[i].x);
            glVertex2f(x0, y0);
            glTexCoord2fv(&grid[i + side].x);
            glVertex2f(x1, y0);
            glTexCoord2fv(&grid[i + side + 1].x);
            glVertex2f(x1, y1);
            glTexCoord2fv(&grid[i + 1].x);
            glVertex2f(x0, y1);
        }
    glEnd();
}

} // namespace EFX
