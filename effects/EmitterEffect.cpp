#include "effects/EmitterEffect.h"

#include "core/Convert.h"
#include "core/FloatVariable.h"
#include "core/StringVariable.h"
#include "core/VectorVariable.h"
#include "effects/CountLimit.h"
#include "effects/ValueAt.h"
#include "math/Functions.h"
#include "math/Random.h"
#include "render/TextureLibrary.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace EFX {

namespace {
const Math::Vector2 kPosition{0.5f, 0.5f};
constexpr float kSize = 0.2f;
constexpr float kFrequency = 5.0f;
constexpr float kDuration = 0.4f;
constexpr float kRadius = 0.6f;
constexpr float kRandomness = 0.4f;
constexpr float kShortestDuration = 0.01f;
} // namespace

std::optional<Flight> flightAt(const Math::Vector2& start, const Math::Vector2& end, float birthTime, float duration,
    float time, float alpha)
{
    if (!(birthTime <= time && time <= birthTime + duration))
        return std::nullopt;
    const float age = (time - birthTime) / duration;
    return Flight{age, Math::lerp(start, end, age), alpha * (1.0f - age)};
}

EmitterEffect::EmitterEffect(bool lineSize)
{
    parameter("DrawMode").setNotify(1);
    parameter("DrawMode").setFlag3(0);
    const auto flagAndNotify = [](auto variable) {
        variable->setFlag1(1);
        variable->setNotify(1);
    };
    addParameter<Core::Vector2Variable>("Position", "position", kPosition)->setNotify(1);
    addParameter<Core::Vector4Variable>("Color", "RGBA Color", kColor)->setNotify(1);
    if (lineSize)
        addParameter<Core::FloatVariable>("LineSize", "line size", kLineSize)->setFlag1(1);
    addParameter<Core::FloatVariable>("Size", "ray size", kSize)->setNotify(1);
    flagAndNotify(addParameter<Core::FloatVariable>("Frequency", "ray frequency", kFrequency));
    addParameter<Core::FloatVariable>("Duration", "ray duration", kDuration)->setNotify(1);
    addParameter<Core::FloatVariable>("Radius", "ray radius", kRadius)->setNotify(1);
    addParameter<Core::FloatVariable>("Randomness", "randomness", kRandomness)->setNotify(1);
    flagAndNotify(addParameter<Core::StringVariable>("Texture", "texture", std::string()));
}

int32_t EmitterEffect::prepareEmission(std::string_view className)
{
    prepareDrawMode();
    texture = Rend::TextureLibrary::instance().find(nameAt0(*this, "Texture"));
    const float frequency = floatAt(*this, "Frequency", 0.0f, kFrequency);
    const float length = getInterval().getEnd() - getInterval().getStart();
    const float count = std::ceil(length * frequency);
    if (!(count > 0.0f))
        return 0;
    std::ostringstream value;
    value << frequency << " over " << length << " s";
    checkItemCount(className, *this, "Frequency", value.str(), count);
    return Core::saturatingInt(count);
}

Emission EmitterEffect::emission(int32_t i, int32_t count) const
{
    const float start = getInterval().getStart();
    const float length = getInterval().getEnd() - start;
    Emission e;
    e.birthTime = start + length * (static_cast<float>(i) / static_cast<float>(count));
    e.position = vector2At(*this, "Position", e.birthTime, kPosition);
    e.size = floatAt(*this, "Size", e.birthTime, kSize);
    e.duration = floatAt(*this, "Duration", e.birthTime, kDuration);
    e.radius = floatAt(*this, "Radius", e.birthTime, kRadius);
    const float randomness = floatAt(*this, "Randomness", e.birthTime, kRandomness);
    if (e.duration < kShortestDuration)
        e.duration = kShortestDuration;
    e.turn = Math::Matrix3::rotation(Math::random01() * (2.0f * std::numbers::pi_v<float>));
    e.position.x = e.position.x + (Math::random01() - 0.5f) * randomness;
    e.position.y = e.position.y + (Math::random01() - 0.5f) * randomness;
    e.size = e.size + (Math::random01() - 0.5f) * randomness;
    e.duration = e.duration + (Math::random01() - 0.5f) * randomness * 0.1f;
    e.radius = e.radius + (Math::random01() - 0.5f) * randomness;
    return e;
}

} // namespace EFX
