#pragma once
// Setting the parameters of effect-tree nodes and controllers by key, as an
// authoring tool does.
#include "core/EnumVariable.h"
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/SEL.h"
#include "core/StringVariable.h"
#include "core/VectorVariable.h"
#include "effects/Node.h"
#include "math/Envelope.h"
#include "math/VectorEnvelope.h"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

namespace Example {

// The variable of kind V under the key; throws std::logic_error when there
// is none of that kind.
template <class V>
V& variable(Core::VariableMap& node, const std::string& key)
{
    auto* v = dynamic_cast<V*>(node.find(key).get());
    if (!v)
        throw std::logic_error("no parameter " + key);
    return *v;
}

inline void setFloat(EFX::Node& node, const std::string& key, float v) { variable<Core::FloatVariable>(node, key).setValue(v); }
inline void setInteger(EFX::Node& node, const std::string& key, int32_t v)
{
    variable<Core::IntegerVariable>(node, key).setValue(v);
}
inline void setString(EFX::Node& node, const std::string& key, const std::string& v)
{
    variable<Core::StringVariable>(node, key).setValue(v);
}
// Selects the enumerator of that name.
inline void setChoice(EFX::Node& node, const std::string& key, const std::string& v)
{
    variable<Core::EnumVariable>(node, key).setValue(v);
}
inline void setVector2(EFX::Node& node, const std::string& key, float x, float y)
{
    variable<Core::Vector2Variable>(node, key).setValue(Math::Vector2{x, y});
}
inline void setVector3(Core::VariableMap& map, const std::string& key, float x, float y, float z)
{
    variable<Core::Vector3Variable>(map, key).setValue(Math::Vector3{x, y, z});
}
inline void setVector4(EFX::Node& node, const std::string& key, float x, float y, float z, float w)
{
    variable<Core::Vector4Variable>(node, key).setValue(Math::Vector4{x, y, z, w});
}

// Adds an expression of time to one component of a variable of kind V (the
// variable's value plus the expression's).
template <class V>
void animate(Core::VariableMap& node, const std::string& key, const std::string& expression, size_t component = 0)
{
    Core::Ref<Core::SEL> function(new Core::SEL);
    function->parse(expression);
    variable<V>(node, key).setFunction(function, component);
}

// A float that moves linearly through the (time, value) keys.
inline void keyframes(Core::VariableMap& node, const std::string& key, std::initializer_list<std::pair<float, float>> keys)
{
    Core::Ref<Math::Envelope> envelope(new Math::Envelope);
    for (const auto& [time, value] : keys)
        envelope->addKey(Math::Envelope::makeLinearKey(value, time));
    variable<Core::FloatVariable>(node, key).setEnvelope(envelope);
}

// A vector that moves linearly through the (time, value) keys.
inline void keyframes(Core::VariableMap& map, const std::string& key,
    std::initializer_list<std::pair<float, Math::Vector3>> keys)
{
    Core::Ref<Math::Vector3Envelope> envelope(new Math::Vector3Envelope);
    for (const auto& [time, value] : keys) {
        envelope->getComponent(0)->addKey(Math::Envelope::makeLinearKey(value.x, time));
        envelope->getComponent(1)->addKey(Math::Envelope::makeLinearKey(value.y, time));
        envelope->getComponent(2)->addKey(Math::Envelope::makeLinearKey(value.z, time));
    }
    variable<Core::Vector3Variable>(map, key).setEnvelope(envelope);
}

} // namespace Example
