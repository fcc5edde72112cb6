/*
 * Keeps a resource's properties as an ordered list with identity-based adding and exact-name
 * lookup, streamed as a count followed by each property as a registry object.
 */
#include "core/PropertyList.h"

#include "core/NamedList.h"
#include "core/ObjectIO.h"
#include "core/Stream.h"

namespace Core {

Ref<Property> PropertyList::find(const std::string& name) const
{
    return findNamed(properties, name);
}

void PropertyList::add(Ref<Property> property)
{
    addUnlisted(properties, std::move(property));
}

void PropertyList::read(std::istream& in)
{
    // Reading replaces the current properties rather than appending to them.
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
