/*
 * Reading a font resource restores its record, rebuilds its single Font from the Height property
 * and lists that font in the font library.
 */
#include "render/FontResource.h"

#include "core/Property.h"
#include "render/FontLibrary.h"

#include <algorithm>
#include <stdexcept>

namespace Rend {

FontResource::FontResource()
{
    add(new Core::IntegerProperty("Height", 12));
}

void FontResource::read(std::istream& in)
{
    Core::Resource::read(in);
    const auto height = Core::dynamicCast<Core::IntegerProperty>(find("Height"));
    if (!height)
        throw std::runtime_error("font resource \"" + getName() + "\" has no integer property \"Height\"");
    if (!font)
        font = new Font();
    // A negative height is as unusable as 0.
    font->create(*this, static_cast<uint32_t>(std::max(0, height->getValue())));
    // `add` ignores a font that is already listed, so repeated reads keep one entry.
    FontLibrary::instance().add(font);
}

} // namespace Rend
