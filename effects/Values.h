#pragma once
// Reads of an effect's parameters that start from a given value: the
// default its constructor registered under the key. A missing variable, or
// one of another kind, leaves that value as it is.
#include "core/EnumVariable.h"
#include "core/Ref.h"
#include "core/VariableMap.h"
#include "math/Vector2.h"
#include "math/Vector4.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace EFX {

int32_t integerAt(const Core::VariableMap& map, std::string_view key, float time, int32_t preset);
float floatAt(const Core::VariableMap& map, std::string_view key, float time, float preset);
Math::Vector2 vector2At(const Core::VariableMap& map, std::string_view key, float time, Math::Vector2 preset);
Math::Vector4 vector4At(const Core::VariableMap& map, std::string_view key, float time, Math::Vector4 preset);

// An enumeration of the names, each valued by its position, the first selected.
Core::Ref<Core::EnumVariable> enumeration(std::initializer_list<const char*> names);

} // namespace EFX
