/*
 * Keeps one process-wide shader list behind a lazily created singleton. `read` replaces the list
 * from a stream, and `destroy` frees the object so that the next `instance` call starts an empty
 * list.
 */
#include "render/ShaderLibrary.h"

#include "core/NamedList.h"
#include "core/ObjectIO.h"
#include "core/Stream.h"

namespace Rend {

ShaderLibrary* ShaderLibrary::self = nullptr;

ShaderLibrary& ShaderLibrary::instance()
{
    if (!self)
        self = new ShaderLibrary();
    return *self;
}

void ShaderLibrary::destroy()
{
    delete self;
    self = nullptr;
}

Core::Ref<Shader> ShaderLibrary::find(const std::string& name) const
{
    return Core::findNamed(shaders, name);
}

void ShaderLibrary::add(Core::Ref<Shader> shader)
{
    if (shader)
        shaders.push_back(std::move(shader));
}

void ShaderLibrary::read(std::istream& in)
{
    // The list is cleared before anything is read, so the old shaders are gone even if the stream
    // then fails.
    shaders.clear();
    const uint32_t count = Core::readU32(in);
    // `add` drops null references, so the list can end up shorter than the count.
    for (uint32_t i = 0; i < count; ++i)
        add(Core::read<Shader>(in));
}

void ShaderLibrary::write(std::ostream& out) const
{
    Core::writeValue(out, static_cast<uint32_t>(shaders.size()));
    for (const auto& shader : shaders)
        Core::write(out, shader);
}

} // namespace Rend
