#pragma once
// The blurs whose passes double their reach up to a Radius in pixels: the
// box, radial and spiral blurs. Each blurs a Source texture into a
// Destination internal texture, drawing every pass into the frame buffer's
// scratch rectangle and copying it into the destination, which the next pass
// reads.
#include "core/Ref.h"
#include "effects/Effect.h"
#include "render/Texture.h"

#include <cstdint>

namespace EFX {

// The power of two at or below x, computed in single precision through
// logarithms, which stored demos were made against: some exact powers of two
// (32, 128, 1024) give half of themselves. 0 below 1 and for NaN; 2^30 from
// 2^31 up, and wherever the float result would reach 2^31.
int32_t powerOfTwoFloor(float x);

class RadiusBlurEffect : public Effect {
public:
    // Resolves Source, then Destination, at time 0.
    void prepare() override;
    void unprepare() override {}

    // The destination-sized quads a render at the time draws, each copied
    // into the destination; 0 while a texture is missing.
    int64_t quadsAt(float time) const;
    const Core::Ref<Rend::Texture>& getDestination() const { return destination; }

protected:
    // Registers "Radius"; the class then registers its own variables and
    // calls `addTextureNames`. A pass draws `quadsPerPass` quads.
    explicit RadiusBlurEffect(int32_t quadsPerPass);
    // Registers "Source" and "Destination".
    void addTextureNames();

    // The bound of the passes at the time: powerOfTwoFloor of Radius.
    int32_t passBound(float time) const;
    // Runs pass(i, input) for i = 1, 2, 4, ... up to the bound; the input is
    // the source for i = 1, else the destination.
    template <class Pass>
    void forEachPass(int32_t bound, Pass&& pass) const
    {
        for (int64_t i = 1; i <= bound; i *= 2)
            pass(i, i == 1 ? source : destination);
    }

    Core::Ref<Rend::Texture> source;
    Core::Ref<Rend::Texture> destination;

private:
    int32_t quadsPerPass;
};

} // namespace EFX
