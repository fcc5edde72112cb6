/*
 * Rays are made once from the emitter and drawn each frame as one line batch. prepare takes the
 * count from prepareEmission and each ray's position, turn, radius, size and times from emission,
 * then sorts by birth; render reads LineSize and Color and, inside the textured setup, places each
 * live ray at flightAt's centre along its path.
 */
#include "effects/CreationRaysEffect.h"

#include "core/TypeName.h"
#include "effects/DrawMode.h"
#include "effects/EffectValues.h"
#include "render/GLLimits.h"

#include <GL/glew.h>

#include <algorithm>

namespace EFX {

CreationRaysEffect::CreationRaysEffect() : EmitterEffect(true) {}

void CreationRaysEffect::prepare()
{
    rays.clear();
    const int32_t count = prepareEmission(Core::typeName<CreationRaysEffect>());
    rays.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const Emission e = emission(i, count);
        // The path, radius long along the turned x axis, is centred on the emission position.
        const Math::Vector2 offset = Math::Matrix3::transform(e.turn, {1.0f, 0.0f}) * e.radius;
        Ray ray;
        ray.start = e.position - offset * 0.5f;
        ray.end = ray.start + offset;
        // The texture coordinates are the whole path's ends, so the short segment always samples
        // the texture along its full path.
        ray.texStart = ray.start;
        ray.texEnd = ray.end;
        ray.size = e.size;
        ray.birthTime = e.birthTime;
        ray.duration = e.duration;
        rays.push_back(ray);
    }
    // Stable, so that rays born at one time keep the order of their draws.
    std::stable_sort(rays.begin(), rays.end(), compareRays);
}

void CreationRaysEffect::render(Rend::Renderer* renderer, float time)
{
    if (!texture || rays.empty())
        return;
    Core::FloatValue lineSize = preset(kLineSize);
    Core::Vector4Value color = preset(kColor);
    getValue("LineSize", time, &lineSize);
    getValue("Color", time, &color);
    drawTextured(*renderer, [&] {
        // Once in every draw mode: the two-draw modes get their apply step only.
        applyDrawMode(getDrawMode());
        glEnable(GL_LINE_SMOOTH);
        Rend::setLineWidth(lineSize.value);
        glBegin(GL_LINES);
        for (const Ray& ray : rays) {
            const auto flight = flightAt(ray.start, ray.end, ray.birthTime, ray.duration, time, color.w);
            if (!flight)
                continue;
            Math::Vector2 direction = ray.end - ray.start;
            direction.normalize();
            // With size 0.1 the rear and front lie 0.05 either side of the flight's centre.
            const Math::Vector2 half = direction * (0.5f * ray.size);
            const Math::Vector2 rear = flight->centre - half;
            const Math::Vector2 front = flight->centre + half;
            glColor4f(color.x, color.y, color.z, flight->alpha);
            glTexCoord2f(ray.texStart.x, ray.texStart.y);
            glVertex2f(rear.x, rear.y);
            glTexCoord2f(ray.texEnd.x, ray.texEnd.y);
            glVertex2f(front.x, front.y);
        }
        glEnd();
        // Undoes applyDrawMode after the batch.
        resetDrawMode(getDrawMode());
    });
}

} // namespace EFX
