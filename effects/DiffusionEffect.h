#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "math/Vector2.h"
#include "render/Texture.h"

#include <cstdint>
#include <vector>

namespace EFX {

// A texture over the whole screen through a square grid of quads whose
// texture coordinates are bent, every frame, by one of ten fixed formulas
// (the Type) with two factors (the Scale): shifts, zooms, swirls, ripples
// and twists about the picture's centre.
class DiffusionEffect : public Effect {
public:
    // The types, as Type's values.
    enum Type {
        None, TopLeft, TowardsCenter, RoundBottomRight, CircleCenter, SpiralCenter, TrumpetCenter,
        OutFromCenter, WobblySinus, WildZ1, WildZ2
    };

    DiffusionEffect();

    // Resolves the texture and allocates the grid of (n + 1) x (n + 1)
    // coordinates for a Resolution of n. A Resolution of -2 or less leaves
    // no grid; one above the count limit throws std::runtime_error.
    void prepare() override;
    // Drops the grid; the texture stays.
    void unprepare() override;
    void render(Rend::Renderer* renderer, float time) override;
    // Recomputes every coordinate from the regular grid for Type and Scale
    // at the time.
    void displace(float time);
    // Every cell as a quad, column by column from the left, each column from
    // the top: (a, b), (a + 1, b), (a + 1, b + 1), (a, b + 1).
    void drawGrid() const;

    int32_t getResolution() const { return resolution; }
    // Column by column: entry (a, b) at a x (n + 1) + b; empty when unprepared.
    const std::vector<Math::Vector2>& getGrid() const { return grid; }

private:
    int32_t resolution = 0;
    std::vector<Math::Vector2> grid;
    Core::Ref<Rend::Texture> texture;
};

} // namespace EFX
