#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "render/Texture.h"

#include <cstdint>
#include <vector>

namespace EFX {

// One pixel of an exploding picture.
struct ExplosionParticle {
    Math::Vector3 rest;      // (x / w - 0.5, y / h - 0.5, -5) for column x, row y
    Math::Vector3 position;  // where the last draw put it
    Math::Vector3 direction; // of flight, about unit length
    Math::Vector4 color;     // of the pixel, 0..1
    float size = 0.0f;       // half the sprite's side: 2 / w
};

// A picture turned into one camera-facing sprite per pixel and blown apart
// along each pixel's direction by Explode, in the unit square (y down) with
// depths 1 to 10.
class BitmapExplosionEffect : public Effect {
public:
    BitmapExplosionEffect();

    // Resolves both textures and builds the particles of Texture's picture,
    // replacing those of an earlier prepare; two random draws per pixel.
    // Throws std::runtime_error for a picture of more pixels than the
    // limit on items (CountLimit.h).
    void prepare() override;
    void unprepare() override;
    void render(Rend::Renderer* renderer, float time) override;

    const std::vector<ExplosionParticle>& getParticles() const { return particles; }

private:
    // All particles as one batch of quads facing the eye of the current
    // model-view matrix; the resting layout is stretched by the scales.
    void drawParticles(float scaleX, float scaleY, float explode, const Math::Vector4& color);

    Core::Ref<Rend::Texture> texture;
    Core::Ref<Rend::Texture> particleTexture;
    std::vector<ExplosionParticle> particles;
};

} // namespace EFX
