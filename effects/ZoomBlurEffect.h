#pragma once
#include "effects/RadiusBlurEffect.h"

namespace Rend {
class Renderer;
}

namespace EFX {

// The w x h quad centred on (x, y) and grown by d on every side, in the
// colour (1, 1, 1, alpha), its texture coordinates running from the centre
// of the first texel to that of the last with t near 1 along its top edge
// (y down).
void drawBlurQuad(float x, float y, float d, float alpha, float w, float h);
// The same quad turned by `angle` degrees about (x, y).
void drawRotatedBlurQuad(float x, float y, float d, float alpha, float angle, float w, float h);

// The radial and spiral blurs: each pass draws its input enlarged by i
// pixels on every side about a centre that moves from Center towards (or,
// for the spiral, away from) Origin, the first pass opaque and every later
// one at half opacity over the previous pass, which is still in the scratch
// rectangle (destination pixels, y down). The spiral blur also turns the
// copy of pass i by Twist x i / n degrees. Passes after the first leave the
// frame buffer's alpha as the first pass wrote it, so that each mixes half
// and half.
class ZoomBlurEffect : public RadiusBlurEffect {
public:
    void render(Rend::Renderer* renderer, float time) override;

protected:
    // Registers "Twist" (for the spiral), "Center", "Origin", "Source" and
    // "Destination" after "Radius".
    explicit ZoomBlurEffect(bool spiral);

private:
    bool spiral;
};

} // namespace EFX
