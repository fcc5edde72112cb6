/*
 * Holds what the emitting effects share. The constructor registers the variables. prepareEmission
 * resolves the draw mode and the texture and counts the pieces from Frequency over the node's
 * interval. emission computes birth i's jittered values from the variables read at that birth's
 * time. flightAt then places a living piece between its start and end points as it ages.
 * drawTextured brackets a subclass's draw with bindTexture and unbindTexture.
 */
#include "effects/EmitterEffect.h"

#include "core/Convert.h"
#include "core/FloatVariable.h"
#include "core/VectorVariable.h"
#include "effects/CountLimit.h"
#include "effects/EffectValues.h"
#include "effects/Frame2D.h"
#include "math/Functions.h"
#include "math/Random.h"
#include "render/Renderer.h"

#include <GL/glew.h>

#include <cmath>
#include <numbers>
#include <sstream>

namespace EFX {

namespace {
// These are the variables' registered defaults. They are also the presets that stay in a value
// when a variable of another kind sits under the key.
const Math::Vector2 kEmitterPosition{0.5f, 0.5f};
constexpr float kSize = 0.2f;
constexpr float kEmitterFrequency = 5.0f;
constexpr float kEmitterDuration = 0.4f;
constexpr float kEmitterRadius = 0.6f;
constexpr float kEmitterRandomness = 0.4f;
// The floor is applied to Duration before its jitter is added, so the jitter in emission is added
// on top of at least this value.
constexpr float kShortestDuration = 0.01f;
} // namespace

std::optional<Flight> flightAt(const Math::Vector2& start, const Math::Vector2& end, float birthTime, float duration,
    float time, float alpha)
{
    // The test is written as a negated conjunction, so a NaN time, birth or duration fails it and
    // the function returns nothing.
    if (!(birthTime <= time && time <= birthTime + duration))
        return std::nullopt;
    // For example, birth 1, duration 0.5 and time 1.25 give age 0.5: the centre lies halfway from
    // start to end and alpha is halved.
    const float age = (time - birthTime) / duration;
    return Flight{age, Math::lerp(start, end, age), alpha * (1.0f - age)};
}

EmitterEffect::EmitterEffect(bool lineSize)
{
    notifyOnDrawMode(*this);
    addParameter<Core::Vector2Variable>("Position", "position", kEmitterPosition)->setNotify(1);
    addParameter<Core::Vector4Variable>("Color", "RGBA Color", kColor)->setNotify(1);
    if (lineSize)
        addParameter<Core::FloatVariable>("LineSize", "line size", kLineSize)->setFlag1(1);
    addParameter<Core::FloatVariable>("Size", "ray size", kSize)->setNotify(1);
    // Frequency gets both flag1 and notify, like shapesPreparation, because it sets the piece
    // count that prepare computes.
    auto frequency = addParameter<Core::FloatVariable>("Frequency", "ray frequency", kEmitterFrequency);
    frequency->setFlag1(1);
    frequency->setNotify(1);
    addParameter<Core::FloatVariable>("Duration", "ray duration", kEmitterDuration)->setNotify(1);
    addParameter<Core::FloatVariable>("Radius", "ray radius", kEmitterRadius)->setNotify(1);
    addParameter<Core::FloatVariable>("Randomness", "randomness", kEmitterRandomness)->setNotify(1);
    addNameVariable(*this, "Texture", "texture");
}

int32_t EmitterEffect::prepareEmission(std::string_view className)
{
    prepareDrawMode();
    texture = textureNamedBy(*this, "Texture");
    Core::FloatValue frequency = preset(kEmitterFrequency);
    getValue("Frequency", 0.0f, &frequency);
    const float length = getInterval().getEnd() - getInterval().getStart();
    // For example, an interval from 2 s to 4.5 s with Frequency 5 gives length 2.5 and count
    // ceil(12.5) = 13.
    const float count = std::ceil(length * frequency.value);
    // The negated test catches zero, negative and NaN counts alike.
    if (!(count > 0.0f))
        return 0;
    std::ostringstream value;
    value << frequency.value << " over " << length << " s";
    checkItemCount(className, *this, "Frequency", value.str(), count);
    return Core::saturatingInt(count);
}

Emission EmitterEffect::emission(int32_t i, int32_t count) const
{
    const float start = getInterval().getStart();
    const float length = getInterval().getEnd() - start;
    // Births are evenly spaced from the start. With start 2, length 2.5 and count 13, birth 3
    // falls at 2 + 2.5 x 3/13 ≈ 2.577; the last birth falls at 12/13 of the interval, never at its
    // end.
    const float t = start + length * (static_cast<float>(i) / static_cast<float>(count));
    Core::Vector2Value position = preset(kEmitterPosition);
    Core::FloatValue size = preset(kSize);
    Core::FloatValue duration = preset(kEmitterDuration);
    Core::FloatValue radius = preset(kEmitterRadius);
    Core::FloatValue randomness = preset(kEmitterRandomness);
    getValue("Position", t, &position);
    getValue("Size", t, &size);
    getValue("Duration", t, &duration);
    getValue("Radius", t, &radius);
    getValue("Randomness", t, &randomness);
    const float r = randomness.value;
    Emission e;
    e.birthTime = t;
    e.duration = duration.value < kShortestDuration ? kShortestDuration : duration.value;
    // The six random01 draws happen in this fixed order, so reordering them changes every piece
    // for the same generator sequence.
    e.turn = Math::Matrix3::rotation(Math::random01() * (2.0f * std::numbers::pi_v<float>));
    // Each jitter is (draw - 0.5) x Randomness. With Randomness 0.4 and a draw of 0.9, x moves by
    // +0.16.
    e.position.x = position.x + (Math::random01() - 0.5f) * r;
    e.position.y = position.y + (Math::random01() - 0.5f) * r;
    e.size = size.value + (Math::random01() - 0.5f) * r;
    // The duration's jitter is a tenth of the others'. With r 0.4 it changes the duration by at
    // most 0.02 from the floored value.
    e.duration = e.duration + (Math::random01() - 0.5f) * r * 0.1f;
    e.radius = radius.value + (Math::random01() - 0.5f) * r;
    return e;
}

void EmitterEffect::bindTexture(Rend::Renderer& renderer) const
{
    renderer.bindTexture(0, texture);
    // The wrap is clamped, and TextureSetup's default also turns coordinate generation off.
    setUpTexture({.clamp = true});
}

void EmitterEffect::unbindTexture(Rend::Renderer& renderer) const
{
    renderer.unbindTexture(0, texture);
    // Sets the line width back to 1, so a width set during the draw does not carry over to later
    // drawing.
    glLineWidth(1.0f);
}

} // namespace EFX
