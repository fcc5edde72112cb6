/*
 * Squares are made once from the emitter and drawn each frame. prepare takes the count from
 * prepareEmission and each square's position, turn, radius, size and times from emission, derives
 * path, corners and texture coordinates, then sorts by birth; render draws the batch through
 * drawInMode inside the textured setup, each square placed by flightAt.
 */
#include "effects/CreationQuadsEffect.h"

#include "core/TypeName.h"
#include "effects/DrawMode.h"
#include "effects/EffectValues.h"

#include <GL/glew.h>

#include <algorithm>

namespace EFX {

CreationQuadsEffect::CreationQuadsEffect() : EmitterEffect(false) {}

void CreationQuadsEffect::prepare()
{
    // Cleared first, so preparing again replaces the squares instead of adding to them.
    quads.clear();
    const int32_t count = prepareEmission(Core::typeName<CreationQuadsEffect>());
    quads.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const Emission e = emission(i, count);
        // Normalized, so only the turn's direction sets the square's axes.
        const Math::Vector2 u = Math::Matrix3::transform(e.turn, {1.0f, 0.0f}).normalize();
        const Math::Vector2 v = Math::Matrix3::transform(e.turn, {0.0f, 1.0f}).normalize();
        Quad quad;
        // The path is radius long and centred on the emission position.
        quad.start = e.position - u * (0.5f * e.radius);
        quad.end = quad.start + u * e.radius;
        const float h = 0.5f * e.size;
        // With u = (1, 0), v = (0, 1) and size 1: (-0.5, 0.5), (0.5, 0.5), (0.5, -0.5), (-0.5,
        // -0.5), one way round the square.
        quad.corners[0] = (v - u) * h;
        quad.corners[1] = (u + v) * h;
        quad.corners[2] = (u - v) * h;
        quad.corners[3] = (Math::Vector2{-u.x, -u.y} - v) * h;
        for (int k = 0; k < 4; ++k)
            quad.texCoords[k] = quad.start + quad.corners[k];
        quad.size = e.size;
        quad.birthTime = e.birthTime;
        quad.duration = e.duration;
        quads.push_back(quad);
    }
    // Stable, so that squares born at one time keep the order of their draws.
    std::stable_sort(quads.begin(), quads.end(), compareQuads);
}

void CreationQuadsEffect::render(Rend::Renderer* renderer, float time)
{
    if (!texture || quads.empty())
        return;
    Core::Vector4Value color = preset(kColor);
    getValue("Color", time, &color);
    const Math::Vector4 rgba{color.x, color.y, color.z, color.w};
    drawTextured(*renderer, [&] {
        glEnable(GL_LINE_SMOOTH);
        glLineWidth(2.0f);
        drawInMode(getDrawMode(), [&] { drawQuads(time, rgba.w, rgba); });
    });
}

void CreationQuadsEffect::drawQuads(float time, float alpha, Math::Vector4 color) const
{
    glBegin(GL_QUADS);
    for (const Quad& quad : quads) {
        const auto flight = flightAt(quad.start, quad.end, quad.birthTime, quad.duration, time, alpha);
        // Squares that flightAt finds not alive at the time are skipped.
        if (!flight)
            continue;
        // color is a copy, so setting each square's alpha leaves the caller's colour alone.
        color.w = flight->alpha;
        glColor4f(color.x, color.y, color.z, color.w);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2f(quad.texCoords[k].x, quad.texCoords[k].y);
            const Math::Vector2 corner = flight->centre + quad.corners[k];
            glVertex2f(corner.x, corner.y);
        }
    }
    glEnd();
}

} // namespace EFX
