#pragma once
// A variable's value at a time, read into a value that starts from the
// default the node's constructor gives that variable: a missing variable, or
// one of another kind, leaves the default.
#include "core/VariableMap.h"
#include "math/Vector2.h"
#include "math/Vector4.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace EFX {

float floatAt(const Core::VariableMap& map, std::string_view key, float time, float preset);
int32_t integerAt(const Core::VariableMap& map, std::string_view key, float time, int32_t preset);
Math::Vector2 vector2At(const Core::VariableMap& map, std::string_view key, float time, const Math::Vector2& preset);
Math::Vector4 vector4At(const Core::VariableMap& map, std::string_view key, float time, const Math::Vector4& preset);
// Names read at time 0 default to the empty string.
std::string stringAt(const Core::VariableMap& map, std::string_view key, float time);

} // namespace EFX
