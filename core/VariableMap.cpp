/*
 * Holds an object's variables by name and ties each one to the map's owner node, so notify-flagged
 * changes rebuild that node.
 */
#include "core/VariableMap.h"

#include "core/ObjectIO.h"
#include "core/Stream.h"

namespace Core {

VariableMap::~VariableMap()
{
    // A variable that outlives the map must not call a node that is gone.
    for (const auto& [name, variable] : variables)
        if (variable->getOwner() == owner)
            variable->setOwner(nullptr);
}

void VariableMap::add(Ref<Variable> variable)
{
    if (!variable)
        return;
    // Any added variable takes this owner, even one that had another; insert_or_assign drops the
    // map's hold on a variable of the same name.
    variable->setOwner(owner);
    variables.insert_or_assign(variable->getName(), std::move(variable));
}

void VariableMap::addVariable(const std::string& name, Ref<Variable> variable, const std::string& description)
{
    if (!variable)
        return;
    variable->setName(name);
    variable->setDescription(description);
    add(std::move(variable));
}

Ref<Variable> VariableMap::find(std::string_view name) const
{
    const auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second;
}

void VariableMap::getValue(std::string_view name, float time, Value* out) const
{
    const auto it = variables.find(name);
    if (it != variables.end())
        it->second->evaluate(time, out);
}

void VariableMap::read(std::istream& in)
{
    const uint32_t count = readU32(in);
    // Each streamed variable goes through add, so it takes this map's owner; a count of 0 changes
    // nothing.
    for (uint32_t i = 0; i < count; ++i)
        add(Core::read<Variable>(in));
}

void VariableMap::write(std::ostream& out)
{
    // The count comes first, as read expects.
    writeValue(out, static_cast<uint32_t>(variables.size()));
    for (const auto& [name, variable] : variables)
        Core::write(out, variable);
}

} // namespace Core
