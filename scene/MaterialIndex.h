#pragma once
// The shader library's first shader of each name, indexed for the faces of
// one mesh load: meshes with many faces find their materials in constant time.
#include "core/Ref.h"
#include "render/Shader.h"

#include <string>
#include <unordered_map>

namespace SG {

class MaterialIndex {
public:
    MaterialIndex();

    // The library's first shader of the name, or null.
    Core::Ref<Rend::Shader> find(const std::string& name) const;
    // The same, creating an empty shader of that name in the library when
    // it has none.
    Core::Ref<Rend::Shader> findOrCreate(const std::string& name);

private:
    std::unordered_map<std::string, Core::Ref<Rend::Shader>> byName;
};

} // namespace SG
