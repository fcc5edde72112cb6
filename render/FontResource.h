#pragma once
// A font file in the archive. Reading it builds its font at the height of
// its integer property "Height" and lists the font in the font library.
#include "core/Ref.h"
#include "core/Resource.h"
#include "render/Font.h"

namespace Rend {

class FontResource : public Core::Resource {
public:
    // Puts "Height" 12 into the properties; a read replaces them.
    FontResource();

    // The resource record, then the font. Throws std::runtime_error when the
    // properties hold no integer "Height" or the font cannot be built.
    void read(std::istream& in) override;

    // The font of the last read; the same object across reads.
    const Core::Ref<Font>& getFont() const { return font; }

private:
    Core::Ref<Font> font;
};

} // namespace Rend
