#pragma once
#include "effects/EmitterEffect.h"
#include "math/Vector2.h"
#include "math/Vector4.h"

#include <vector>

namespace EFX {

// A burst of small textured squares that fly in random directions from a
// jittered emitter point over the node's interval and fade out, each showing
// the piece of the texture that lay under it at its birth; drawn in the unit
// square (y down). The squares are made once, in `prepare`.
class CreationQuadsEffect : public EmitterEffect {
public:
    struct Quad {
        Math::Vector2 start;        // centre at birth
        Math::Vector2 end;          // centre at death
        Math::Vector2 corners[4];   // offsets of the corners from the centre
        Math::Vector2 texCoords[4]; // start + corners: the corners at birth
        float size = 0.0f;          // side of the square
        float birthTime = 0.0f;
        float duration = 0.0f;
    };

    CreationQuadsEffect();

    // Resolves the draw mode and texture and makes a new population of
    // squares. Throws std::runtime_error when Frequency asks for more squares
    // than the item limit.
    void prepare() override;
    // Keeps the squares and the texture.
    void unprepare() override {}
    // Draws the squares alive at the time, twice in the two-draw modes;
    // nothing without a texture or squares.
    void render(Rend::Renderer* renderer, float time) override;

    // The ordering of the squares: by birth time.
    static bool compareQuads(const Quad& a, const Quad& b) { return a.birthTime < b.birthTime; }

    const std::vector<Quad>& getQuads() const { return quads; }

private:
    // One batch of the squares alive at the time, in the colour with its
    // alpha replaced by the fading `alpha`.
    void drawQuads(float time, float alpha, Math::Vector4 color) const;

    std::vector<Quad> quads;
};

} // namespace EFX
