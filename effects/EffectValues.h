#pragma once
// Small helpers the effects share for their variables: the flags of the
// variables that re-prepare an effect, the texture a name variable resolves
// to, enumerations valued by position, and values preset with a variable's
// registered default, so that a variable of another kind under the key (which
// writes nothing into the value) reads as that default; and 2 pi in single
// precision, for the effects' geometry.
#include "core/EnumVariable.h"
#include "core/StringVariable.h"
#include "core/Value.h"
#include "effects/Node.h"
#include "math/Vector2.h"
#include "math/Vector4.h"
#include "render/TextureLibrary.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace EFX {

inline constexpr float kTwoPi = 6.2831855f;

// The default of the effects' "Color" variables.
inline const Math::Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// "DrawMode" re-prepares the effect when it is set; third flag byte 0.
inline void notifyOnDrawMode(Node& effect)
{
    effect.find("DrawMode")->setNotify(1);
    effect.find("DrawMode")->setFlag3(0);
}

// A variable that shapes what prepare builds: first flag byte 1 and notify
// on, so that a new value prepares the effect again at once.
inline void shapesPreparation(Core::Variable& variable)
{
    variable.setFlag1(1);
    variable.setNotify(1);
}

// A string variable that names a resource, empty by default, resolved again
// when it changes.
inline void addNameVariable(Node& effect, const std::string& key, const std::string& description)
{
    Core::Ref<Core::StringVariable> name(new Core::StringVariable);
    shapesPreparation(*name);
    effect.addVariable(key, name, description);
}

// The texture that the string variable names at time 0, found by exact name
// in the texture library; null when none matches.
inline Core::Ref<Rend::Texture> textureNamedBy(const Node& effect, const std::string& key)
{
    Core::StringValue name;
    effect.getValue(key, 0.0f, &name);
    return Rend::TextureLibrary::instance().find(name.value);
}

// An enumeration of the names, each valued by its position, the first selected.
inline Core::Ref<Core::EnumVariable> enumeration(std::initializer_list<const char*> names)
{
    Core::Ref<Core::EnumVariable> variable(new Core::EnumVariable);
    int32_t value = 0;
    for (const char* name : names)
        variable->addEnumerator(name, value++);
    return variable;
}

inline Core::FloatValue preset(float v)
{
    Core::FloatValue out;
    out.value = v;
    return out;
}

inline Core::IntegerValue preset(int32_t v)
{
    Core::IntegerValue out;
    out.value = v;
    return out;
}

inline Core::Vector2Value preset(const Math::Vector2& v)
{
    Core::Vector2Value out;
    out.x = v.x;
    out.y = v.y;
    return out;
}

inline Core::Vector4Value preset(const Math::Vector4& v)
{
    Core::Vector4Value out;
    out.x = v.x;
    out.y = v.y;
    out.z = v.z;
    out.w = v.w;
    return out;
}

// The variable under the key at the time, read into a value preset with
// `fallback`: a FloatValue, IntegerValue, Vector2Value or Vector4Value.
template <class T>
auto valueAt(const Node& effect, std::string_view key, float time, const T& fallback)
{
    auto value = preset(fallback);
    effect.getValue(key, time, &value);
    return value;
}

} // namespace EFX
