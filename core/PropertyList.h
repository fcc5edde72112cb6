#pragma once
#include "core/Property.h"
#include "core/Ref.h"
#include "core/Streamable.h"

#include <string>
#include <vector>

namespace Core {

// Ordered, named settings; looked up by exact name.
class PropertyList : public Streamable {
public:
    // The first property with exactly this name, or null.
    Ref<Property> find(const std::string& name) const;
    // Appends the property unless this very object is already listed.
    void add(Ref<Property> property);
    const std::vector<Ref<Property>>& getProperties() const { return properties; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    std::vector<Ref<Property>> properties;
};

} // namespace Core
