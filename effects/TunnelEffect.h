#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "math/Vector2.h"
#include "render/Texture.h"

#include <cstdint>
#include <vector>

namespace EFX {

// One grid vertex, interleaved as OpenGL reads it with a stride of 48 bytes.
struct TunnelVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
    float color[4];
};
static_assert(sizeof(TunnelVertex) == 48, "the vertex arrays are read with a stride of 48 bytes");

// A textured tube seen from inside, in perspective: a grid of Rows rings of
// Cols vertices along +z. Every update moves the vertices around and away
// from the axis by two crossed sine waves and a circular ripple, twists the
// rings along the length and turns the whole tube with the demo time; render
// draws the grid as quads from client arrays.
class TunnelEffect : public Effect {
public:
    TunnelEffect();

    // Builds the rest shape, replacing what an earlier prepare built.
    void prepare() override;
    void unprepare() override;
    void update(float time) override;
    void render(Rend::Renderer* renderer, float time) override;

    // Loads the projection (45 degrees, 4:3, from 0.1 to Length x 1.1) and
    // the model-view (from the position looking down +z, turned about the
    // vertical axis by `rotation` degrees); the model-view stays current.
    static void loadView(float length, Math::Vector2 position, float z, float rotation);
    // Hands the grid to OpenGL from client memory: the four arrays with a
    // stride of 48 bytes, one glDrawElements of quads, the arrays disabled again.
    void drawArrays() const;

    const std::vector<TunnelVertex>& getVertices() const { return vertices; }
    const std::vector<uint32_t>& getIndices() const { return indices; }

private:
    Core::Ref<Rend::Texture> texture;
    std::vector<TunnelVertex> vertices;
    // Four per quad: ring j to ring j + 1, the last quad of a ring closing it on column 0.
    std::vector<uint32_t> indices;
};

} // namespace EFX
