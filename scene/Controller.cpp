/*
 * Gives controllers their owning node and typed lookups of their variables at a time. Each lookup
 * fills a value with the preset and lets getValue overwrite it, so a lookup that yields nothing
 * returns the preset.
 */
#include "scene/Controller.h"

#include "core/Stream.h"
#include "scene/Node.h"

namespace SG {

Node* Controller::getNode() const
{
    // An owner that is not a scene node, or no owner, gives null.
    return dynamic_cast<Node*>(getOwner());
}

int32_t Controller::integerAt(std::string_view key, float time, int32_t preset) const
{
    Core::IntegerValue value;
    value.value = preset;
    getValue(key, time, &value);
    return value.value;
}

float Controller::floatAt(std::string_view key, float time, float preset) const
{
    Core::FloatValue value;
    value.value = preset;
    getValue(key, time, &value);
    return value.value;
}

Math::Vector3 Controller::vectorAt(std::string_view key, float time, const Math::Vector3& preset) const
{
    Core::Vector3Value value;
    value.x = preset.x;
    value.y = preset.y;
    value.z = preset.z;
    getValue(key, time, &value);
    return {value.x, value.y, value.z};
}

void Controller::read(std::istream& in)
{
    Core::VariableMap::read(in);
    // The name comes after the variable block, in the same order that write uses.
    name = Core::readString(in);
}

void Controller::write(std::ostream& out)
{
    Core::VariableMap::write(out);
    Core::writeString(out, name);
}

} // namespace SG
