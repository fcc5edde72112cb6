#pragma once
// The process-wide list of named textures, in insertion order, in which
// state sets and effects find textures by name.
#include "core/Ref.h"
#include "render/Texture.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace Rend {

class TextureLibrary {
public:
    // The library, created empty on first use.
    static TextureLibrary& instance();
    // Releases every texture and deletes the library.
    static void destroy();

    // The first texture in list order that matches the name; null when none.
    Core::Ref<Texture> find(const std::string& name) const;
    // Appends; duplicates are allowed (the first one is found).
    void add(Core::Ref<Texture> texture);

    // Replaces the list with a u32 count and that many textures read through
    // the registry. Image textures whose image was never loaded are dropped.
    void read(std::istream& in);
    // The count and each texture through the registry.
    void write(std::ostream& out) const;

    const std::vector<Core::Ref<Texture>>& getTextures() const { return textures; }

private:
    TextureLibrary() = default;

    std::vector<Core::Ref<Texture>> textures;

    static TextureLibrary* self;
};

} // namespace Rend
