#pragma once
// The process-wide list of fonts, found by exact name.
#include "core/Ref.h"
#include "render/Font.h"

#include <string>
#include <vector>

namespace Rend {

class FontLibrary {
public:
    // The list, created empty on first use.
    static FontLibrary& instance();
    // Releases every font and forgets the list.
    static void destroy();

    // The first font with exactly this name, or null.
    Core::Ref<Font> find(const std::string& name) const;
    // Appends the font unless this very object is listed already.
    void add(Core::Ref<Font> font);
    const std::vector<Core::Ref<Font>>& getFonts() const { return fonts; }

private:
    FontLibrary() = default;

    std::vector<Core::Ref<Font>> fonts;

    static FontLibrary* self;
};

} // namespace Rend
