#pragma once
// The common part of the effects that emit pieces (rays, squares) at a
// steady rate over their node's interval: their variables, the birth
// schedule with its random jitter, made once in `prepare` from the one
// generator, and a piece's flight from its start to its end point.
#include "core/Ref.h"
#include "effects/Effect.h"
#include "effects/Frame2D.h"
#include "math/Matrix3.h"
#include "math/Vector2.h"
#include "math/Vector4.h"
#include "render/Texture.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Rend {
class Renderer;
}

namespace EFX {

// One piece's values at its birth, jittered.
struct Emission {
    float birthTime = 0.0f;
    Math::Vector2 position;
    float size = 0.0f;
    float duration = 0.0f;
    float radius = 0.0f;
    Math::Matrix3 turn; // the rotation by the drawn direction angle
};

// A piece alive at a time.
struct Flight {
    float age = 0.0f; // 0 at birth, 1 at death
    Math::Vector2 centre;
    float alpha = 0.0f; // the given alpha, fading linearly to 0
};

// The piece at the time: alive from its birth to birth + duration, both
// included, so a negative duration is never alive; nothing when not alive.
std::optional<Flight> flightAt(const Math::Vector2& start, const Math::Vector2& end, float birthTime, float duration,
    float time, float alpha);

class EmitterEffect : public Effect {
protected:
    static constexpr Math::Vector4 kColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr float kLineSize = 1.0f;

    // Registers the variables after "DrawMode": Position, Color, LineSize
    // (when `lineSize`), Size, Frequency, Duration, Radius, Randomness and
    // Texture.
    explicit EmitterEffect(bool lineSize);

    // Resolves the draw mode and the texture at time 0, reads Frequency at
    // time 0 and returns the number of pieces over the node's interval:
    // ceil(L x Frequency) with the product in single precision; 0 when that
    // is 0 or less, or NaN. Above the item limit it throws
    // std::runtime_error naming `className`.
    int32_t prepareEmission(std::string_view className);
    // Birth i of `count`: the variables read at its time, in the order
    // Position, Size, Duration, Radius, Randomness, then six draws.
    Emission emission(int32_t i, int32_t count) const;
    // Runs `draw` in the unit square (y down) with face culling as found and
    // the texture bound on unit 0, clamped; then unbinds it and sets the line
    // width back to 1.
    template <class Draw>
    void drawTextured(Rend::Renderer& renderer, Draw&& draw) const
    {
        const Frame2D frame(0.0, 1.0, 1.0, 0.0, Frame2D::Culling::Kept);
        bindTexture(renderer);
        draw();
        unbindTexture(renderer);
    }

    Core::Ref<Rend::Texture> texture;

private:
    void bindTexture(Rend::Renderer& renderer) const;
    void unbindTexture(Rend::Renderer& renderer) const;
};

} // namespace EFX
