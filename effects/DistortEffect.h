#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "math/Vector2.h"
#include "render/Texture.h"

#include <cstdint>
#include <vector>

namespace EFX {

// A texture over the whole screen through a regular grid of quads whose
// texture coordinates are shaken at random, Frequency times a second, by up
// to Distort: the picture shimmers. The vertices never move.
class DistortEffect : public Effect {
public:
    DistortEffect();

    // Resolves the texture and rebuilds both grids on the regular layout of
    // (Rows + 1) x (Cols + 1) vertices, row by row. A negative vertex count
    // leaves them empty; one above the count limit throws std::runtime_error.
    void prepare() override;
    // Keeps the grids and the texture.
    void unprepare() override;
    // Re-jitters every texture coordinate when more than one period lies
    // between the time and the last re-jitter (either way).
    void update(float time) override;
    void render(Rend::Renderer* renderer, float time) override;
    // Every cell as a quad: top left, bottom left, bottom right, top right.
    void drawGrid() const;

    const std::vector<Math::Vector2>& getPositions() const { return positions; }
    const std::vector<Math::Vector2>& getTexCoords() const { return texCoords; }
    float getLastJitterTime() const { return lastJitterTime; }

private:
    int32_t rows = 0;
    int32_t cols = 0;
    float lastJitterTime = 0.0f;
    Core::Ref<Rend::Texture> texture;
    std::vector<Math::Vector2> positions;
    std::vector<Math::Vector2> texCoords;
};

} // namespace EFX
