#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "math/Plane.h"
#include "math/Vector3.h"
#include "math/Vector4.h"
#include "render/Texture.h"

#include <cstdint>
#include <list>
#include <vector>

namespace EFX {

struct KnifeVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float u = 0.0f, v = 0.0f;
};

// A convex shard of the cut picture.
struct KnifePiece {
    Math::Vector3 center;    // rotation pivot: the vertices' mean, moved at random in x and y
    Math::Vector3 direction; // of flight, unit length
    Math::Vector3 spin;      // degrees about x, y and z per unit of Explode
    Math::Plane plane;       // of the polygon; its normal goes with it
    std::vector<KnifeVertex> vertices; // in order along the edge
};

// A picture cut by alternating random knives into convex shards that fly
// apart, spin and fall as Explode grows, in the unit square (y down) with
// depths 1 to 10.
class KnifeExplosionEffect : public Effect {
public:
    static constexpr int32_t kMaxKnives = 256;

    KnifeExplosionEffect();

    // Resolves the texture and, when there is one, cuts the unit square with
    // Knives planes and finishes every shard, replacing the shards of an
    // earlier prepare. Throws std::runtime_error for Knives above kMaxKnives.
    void prepare() override;
    void unprepare() override;
    void render(Rend::Renderer* renderer, float time) override;

    // Cuts every shard of the list by the plane. The parts of each shard go
    // to the front of the list, so the walk visits only the shards that were
    // there when it began; a shard that the plane leaves whole goes there
    // itself, with its other fields 0, as its one part would.
    void splitPieces(const Math::Plane& plane);
    // Puts the parts of the shard on each side of the plane at the front of
    // the list, the negative part first, then the positive part ahead of it;
    // a vertex on the plane (|s| < 1e-6) goes to both parts and parts of
    // fewer than three vertices are dropped. True when a part was made.
    bool splitPiece(const KnifePiece& piece, const Math::Plane& plane);

    // In drawing order.
    const std::list<KnifePiece>& getPieces() const { return pieces; }

private:
    // Pivot, direction, spin and plane of a cut shard: eight random draws.
    static void finishPiece(KnifePiece& piece, float randomness);
    void drawPieces(const Math::Vector4& color, float explode, float gravity, float lineWidth) const;

    Core::Ref<Rend::Texture> texture;
    std::list<KnifePiece> pieces;
};

} // namespace EFX
