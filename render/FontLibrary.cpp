/*
 * Keeps one lazily created font list; after `destroy`, `instance()` builds a new, empty one.
 */
#include "render/FontLibrary.h"

#include <algorithm>

namespace Rend {

FontLibrary* FontLibrary::self = nullptr;

FontLibrary& FontLibrary::instance()
{
    if (!self)
        self = new FontLibrary();
    return *self;
}

void FontLibrary::destroy()
{
    delete self;
    self = nullptr;
}

Core::Ref<Font> FontLibrary::find(const std::string& name) const
{
    for (const auto& font : fonts)
        if (font->getName() == name)
            return font;
    return nullptr;
}

void FontLibrary::add(Core::Ref<Font> font)
{
    // Fonts are compared as objects, not by name: distinct fonts that share a name both stay
    // listed, and `find` returns the earlier one.
    if (font && std::find(fonts.begin(), fonts.end(), font) == fonts.end())
        fonts.push_back(std::move(font));
}

} // namespace Rend
