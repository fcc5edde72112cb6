#pragma once
// The process-wide list of state sets, in insertion order, found by exact name.
#include "core/Ref.h"
#include "render/Shader.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace Rend {

class ShaderLibrary {
public:
    // The list, created empty on first use.
    static ShaderLibrary& instance();
    // Releases every shader and forgets the list.
    static void destroy();

    // The first shader with exactly this name, or null.
    Core::Ref<Shader> find(const std::string& name) const;
    // Appends; duplicates are allowed (`find` returns the older one).
    void add(Core::Ref<Shader> shader);
    const std::vector<Core::Ref<Shader>>& getShaders() const { return shaders; }

    // Replaces the list by a u32 count and that many shader objects.
    void read(std::istream& in);
    void write(std::ostream& out) const;

private:
    ShaderLibrary() = default;

    std::vector<Core::Ref<Shader>> shaders;

    static ShaderLibrary* self;
};

} // namespace Rend
