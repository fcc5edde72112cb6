/*
 * Each function fills a Core value holder with the caller's preset, lets VariableMap::getValue
 * write the variable's value at the time into it, and returns what the holder then holds, so the
 * preset survives any lookup that writes nothing.
 */
#include "effects/ValueAt.h"

namespace EFX {

float floatAt(const Core::VariableMap& map, std::string_view key, float time, float preset)
{
    Core::FloatValue v;
    v.value = preset;
    map.getValue(key, time, &v);
    return v.value;
}

int32_t integerAt(const Core::VariableMap& map, std::string_view key, float time, int32_t preset)
{
    Core::IntegerValue v;
    v.value = preset;
    map.getValue(key, time, &v);
    return v.value;
}

Math::Vector2 vector2At(const Core::VariableMap& map, std::string_view key, float time, const Math::Vector2& preset)
{
    Core::Vector2Value v;
    // Vector2Value keeps separate x and y, so the preset is copied in field by field.
    v.x = preset.x;
    v.y = preset.y;
    map.getValue(key, time, &v);
    return {v.x, v.y};
}

Math::Vector4 vector4At(const Core::VariableMap& map, std::string_view key, float time, const Math::Vector4& preset)
{
    Core::Vector4Value v;
    v.x = preset.x;
    v.y = preset.y;
    v.z = preset.z;
    v.w = preset.w;
    map.getValue(key, time, &v);
    return {v.x, v.y, v.z, v.w};
}

std::string stringAt(const Core::VariableMap& map, std::string_view key, float time)
{
    Core::StringValue v;
    map.getValue(key, time, &v);
    // v is local, so its string is moved out rather than copied.
    return std::move(v.value);
}

} // namespace EFX
