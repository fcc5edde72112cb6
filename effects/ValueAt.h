#pragma once
// Reads of an effect's variables that start from a preset, the value that
// the effect's constructor gives the key: a missing variable, or one of a
// kind that cannot evaluate into the value asked for, leaves the preset.
#include "core/Value.h"
#include "core/VariableMap.h"
#include "math/Vector2.h"
#include "math/Vector4.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace EFX {

inline float floatAt(const Core::VariableMap& map, std::string_view key, float time, float preset)
{
    Core::FloatValue v;
    v.value = preset;
    map.getValue(key, time, &v);
    return v.value;
}

inline int32_t integerAt(const Core::VariableMap& map, std::string_view key, float time, int32_t preset)
{
    Core::IntegerValue v;
    v.value = preset;
    map.getValue(key, time, &v);
    return v.value;
}

inline Math::Vector2 vector2At(const Core::VariableMap& map, std::string_view key, float time, Math::Vector2 preset)
{
    Core::Vector2Value v;
    v.x = preset.x;
    v.y = preset.y;
    map.getValue(key, time, &v);
    return {v.x, v.y};
}

inline Math::Vector4 vector4At(const Core::VariableMap& map, std::string_view key, float time, Math::Vector4 preset)
{
    Core::Vector4Value v;
    v.x = preset.x;
    v.y = preset.y;
    v.z = preset.z;
    v.w = preset.w;
    map.getValue(key, time, &v);
    return {v.x, v.y, v.z, v.w};
}

// A resource name, read at time 0; the preset is the empty name.
inline std::string nameAt0(const Core::VariableMap& map, std::string_view key)
{
    Core::StringValue v;
    map.getValue(key, 0.0f, &v);
    return v.value;
}

} // namespace EFX
