/*
 * Implements the shared base of the doubling-pass blurs. It registers Radius and the two texture
 * names, resolves both textures in prepare, and counts the quads a render would draw. passBound
 * turns Radius into a power of two. quadsAt walks forEachPass with that bound and adds
 * quadsPerPass for each pass.
 */
#include "effects/RadiusBlurEffect.h"

#include "core/IntegerVariable.h"
#include "effects/EffectValues.h"
#include "effects/ScratchFrame.h"

#include <cmath>

namespace EFX {

namespace {
constexpr int32_t kBlurRadius = 8;
constexpr int32_t kLargestPower = int32_t{1} << 30;
} // namespace

int32_t powerOfTwoFloor(float x)
{
    // Written as a negated test so that NaN also returns 0, since every comparison with NaN is
    // false.
    if (!(x >= 1.0f))
        return 0;
    if (x >= 2147483648.0f)
        return kLargestPower;
    const float a = std::log10(x);
    const float b = std::log10(2.0f);
    const float q = a / b;
    const float e = std::floor(q);
    const float r = std::pow(2.0f, e);
    // Just below 2^31 the quotient can round up to 31.
    return r >= 2147483648.0f ? kLargestPower : static_cast<int32_t>(r);
}

RadiusBlurEffect::RadiusBlurEffect(int32_t quads) : quadsPerPass(quads)
{
    addParameter<Core::IntegerVariable>("Radius", "blur radius (in pixels)", kBlurRadius);
}

void RadiusBlurEffect::addTextureNames()
{
    addNameVariable(*this, "Source", "texture");
    addNameVariable(*this, "Destination", "internal texture");
}

void RadiusBlurEffect::prepare()
{
    source = textureNamedBy(*this, "Source");
    destination = textureNamedBy(*this, "Destination");
}

int32_t RadiusBlurEffect::passBound(float time) const
{
    return powerOfTwoFloor(static_cast<float>(valueAt(*this, "Radius", time, kBlurRadius).value));
}

int64_t RadiusBlurEffect::quadsAt(float time) const
{
    int64_t quads = 0;
    // Counts nothing unless the source is set and the destination can be drawn into. For example,
    // Radius 10 gives bound 8 and passes 1, 2, 4 and 8, which is four times quadsPerPass.
    if (source && scratchDestination(destination))
        forEachPass(passBound(time), [&](int64_t, const Core::Ref<Rend::Texture>&) { quads += quadsPerPass; });
    return quads;
}

} // namespace EFX
