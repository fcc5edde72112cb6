#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "math/Vector2.h"
#include "math/Vector4.h"
#include "render/Texture.h"

#include <vector>

namespace Rend {
class Renderer;
}

namespace EFX {

// A texture cut into a grid of Rows x Cols blocks over the unit square
// (y down). As Closure grows from 0, every block moves away from Position by
// its own random distance and turns about its centre by its own random
// angle; at Closure 0 the blocks show the whole texture. The random values
// are drawn once, in `prepare`.
class BlocksEffect : public Effect {
public:
    struct Block {
        Math::Vector2 center;       // of the block's cell
        Math::Vector2 texCoords[4]; // top right, top left, bottom left, bottom right of the cell
        float angle = 0.0f;         // rotation in degrees at Closure 1
        float distance = 0.0f;      // displacement at Closure 1
    };

    BlocksEffect();

    // Resolves the draw mode and texture and builds the grid with new random
    // values, row by row from the top. Rows or Cols of 0 or less build
    // nothing; more blocks than the item limit throw std::runtime_error.
    void prepare() override;
    // Drops the texture; the blocks stay.
    void unprepare() override;
    // Draws every block, twice in the two-draw modes; without a texture the
    // blocks are drawn untextured.
    void render(Rend::Renderer* renderer, float time) override;

    const std::vector<Block>& getBlocks() const { return blocks; }
    const Math::Vector2& getHalfBlockSize() const { return halfBlockSize; }

private:
    // One batch of every block, moved and turned by `closure`, with a white
    // outline when the line width is above 0.5.
    void drawBlocks(float closure, float lineWidth, const Math::Vector2& position, Math::Vector4 color) const;

    Math::Vector2 halfBlockSize;
    Core::Ref<Rend::Texture> texture;
    std::vector<Block> blocks;
};

} // namespace EFX
