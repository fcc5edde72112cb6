/*
 * Parameter reads preset a Core value holder, let VariableMap::getValue overwrite it at the given
 * time and return what it holds; enumeration builds an EnumVariable from a list of names.
 */
#include "effects/Values.h"

namespace EFX {

int32_t integerAt(const Core::VariableMap& map, std::string_view key, float time, int32_t preset)
{
    Core::IntegerValue v;
    v.value = preset;
    map.getValue(key, time, &v);
    return v.value;
}

float floatAt(const Core::VariableMap& map, std::string_view key, float time, float preset)
{
    Core::FloatValue v;
    v.value = preset;
    map.getValue(key, time, &v);
    return v.value;
}

Math::Vector2 vector2At(const Core::VariableMap& map, std::string_view key, float time, Math::Vector2 preset)
{
    Core::Vector2Value v;
    v.x = preset.x;
    v.y = preset.y;
    map.getValue(key, time, &v);
    return {v.x, v.y};
}

Math::Vector4 vector4At(const Core::VariableMap& map, std::string_view key, float time, Math::Vector4 preset)
{
    Core::Vector4Value v;
    v.x = preset.x;
    v.y = preset.y;
    v.z = preset.z;
    v.w = preset.w;
    map.getValue(key, time, &v);
    return {v.x, v.y, v.z, v.w};
}

Core::Ref<Core::EnumVariable> enumeration(std::initializer_list<const char*> names)
{
    Core::Ref<Core::EnumVariable> variable(new Core::EnumVariable);
    int32_t value = 0;
    // value++ hands out 0, 1, 2 and so on in list order: {"Off", "On"} gives Off = 0 and On = 1,
    // and an empty list gives an enumeration with no enumerators.
    for (const char* name : names)
        variable->addEnumerator(name, value++);
    return variable;
}

} // namespace EFX
