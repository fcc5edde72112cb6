#pragma once
#include "effects/EmitterEffect.h"
#include "math/Vector2.h"

#include <vector>

namespace EFX {

// A burst of short textured line segments that fly in random directions from
// a jittered emitter point over the node's interval and fade out, drawn in
// the unit square (y down). The rays are made once, in `prepare`.
class CreationRaysEffect : public EmitterEffect {
public:
    struct Ray {
        Math::Vector2 start;    // centre of the segment at its birth
        Math::Vector2 end;      // centre of the segment at its death
        Math::Vector2 texStart; // texture coordinate of the rear vertex: start
        Math::Vector2 texEnd;   // texture coordinate of the front vertex: end
        float size = 0.0f;      // length of the segment
        float birthTime = 0.0f;
        float duration = 0.0f;
    };

    CreationRaysEffect();

    // Resolves the draw mode and texture and makes a new population of rays.
    // Throws std::runtime_error when Frequency asks for more rays than the
    // item limit.
    void prepare() override;
    // Keeps the rays and the texture.
    void unprepare() override {}
    // Draws the rays alive at the time, once in every draw mode; nothing
    // without a texture or rays.
    void render(Rend::Renderer* renderer, float time) override;

    // The ordering of the rays: by birth time.
    static bool compareRays(const Ray& a, const Ray& b) { return a.birthTime < b.birthTime; }

    const std::vector<Ray>& getRays() const { return rays; }

private:
    std::vector<Ray> rays;
};

} // namespace EFX
