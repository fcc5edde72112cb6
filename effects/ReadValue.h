#pragma once
// Typed reads of a node's variables. Each read starts from the default that
// the effect's constructor gives the key, so a missing variable, or one of a
// kind that cannot evaluate into the value asked for, yields that default.
#include "core/Value.h"
#include "core/VariableMap.h"
#include "math/Vector2.h"
#include "math/Vector4.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace EFX {

inline float readFloat(const Core::VariableMap& map, std::string_view key, float time, float fallback)
{
    Core::FloatValue v;
    v.value = fallback;
    map.getValue(key, time, &v);
    return v.value;
}

inline int32_t readInteger(const Core::VariableMap& map, std::string_view key, float time, int32_t fallback)
{
    Core::IntegerValue v;
    v.value = fallback;
    map.getValue(key, time, &v);
    return v.value;
}

inline Math::Vector2 readVector2(const Core::VariableMap& map, std::string_view key, float time, Math::Vector2 fallback)
{
    Core::Vector2Value v;
    v.x = fallback.x;
    v.y = fallback.y;
    map.getValue(key, time, &v);
    return {v.x, v.y};
}

inline Math::Vector4 readVector4(const Core::VariableMap& map, std::string_view key, float time, Math::Vector4 fallback)
{
    Core::Vector4Value v;
    v.x = fallback.x;
    v.y = fallback.y;
    v.z = fallback.z;
    v.w = fallback.w;
    map.getValue(key, time, &v);
    return {v.x, v.y, v.z, v.w};
}

inline std::string readString(const Core::VariableMap& map, std::string_view key, float time, std::string fallback)
{
    Core::StringValue v;
    v.value = std::move(fallback);
    map.getValue(key, time, &v);
    return std::move(v.value);
}

} // namespace EFX
