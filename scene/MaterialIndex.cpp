/*
 * Builds a name-to-shader map from the shader library once, so each lookup by name is a hash
 * probe. findOrCreate also puts new shaders into both the map and the library, so later lookups
 * through the same index find them.
 */
#include "scene/MaterialIndex.h"

#include "render/ShaderLibrary.h"

namespace SG {

MaterialIndex::MaterialIndex()
{
    for (const auto& shader : Rend::ShaderLibrary::instance().getShaders())
        byName.emplace(shader->getName(), shader); // keeps the first of a name
}

Core::Ref<Rend::Shader> MaterialIndex::find(const std::string& name) const
{
    const auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

Core::Ref<Rend::Shader> MaterialIndex::findOrCreate(const std::string& name)
{
    // try_emplace inserts an empty ref only for a name not yet mapped, so one probe serves both
    // the lookup and the insert.
    auto [it, added] = byName.try_emplace(name);
    if (added) {
        it->second = Core::Ref<Rend::Shader>(new Rend::Shader(name));
        Rend::ShaderLibrary::instance().add(it->second);
    }
    return it->second;
}

} // namespace SG
