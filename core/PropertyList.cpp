#include "core/PropertyList.h"

#include "core/ObjectIO.h"
#include "core/Stream.h"

#include <algorithm>

namespace Core {

Ref<Property> PropertyList::find(const std::string& name) const
{
    for (const auto& p : properties)
        if (p->getName() == name)
            return p;
    return nullptr;
}

void PropertyList::add(Ref<Property> property)
{
    if (std::find(properties.begin(), properties.end(), property) == properties.end())
        properties.push_back(std::move(property));
}

void PropertyList::read(std::istream& in)
{
    properties.clear();
    const uint32_t count = readU32(in);
    for (uint32_t i = 0; i < count; ++i)
        add(Core::read<Property>(in));
}

void PropertyList::write(std::ostream& out)
{
    writeValue(out, static_cast<uint32_t>(properties.size()));
    for (const auto& p : properties)
        Core::write(out, p);
}

} // namespace Core
