/*
 * Supplies the base loader's default decoders, which give no image, and matches a resource name's
 * extension against the loader's ':'-separated list.
 */
#include "image/ImageLoader.h"

#include <string_view>

namespace Img {

Core::Ref<Image> ImageLoader::load1D(const Core::Ref<Core::Resource>&, int32_t) { return nullptr; }
Core::Ref<Image> ImageLoader::load2D(const Core::Ref<Core::Resource>&, int32_t) { return nullptr; }
Core::Ref<Image> ImageLoader::load3D(const Core::Ref<Core::Resource>&, int32_t) { return nullptr; }

bool ImageLoader::handles(const std::string& name) const
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    // The list is walked one entry at a time: with "png:PNG" and the name "a.PNG", "png" fails,
    // the text up to and including the colon is dropped, and "PNG" then matches.
    std::string_view rest = extensions;
    for (;;) {
        const size_t colon = rest.find(':');
        // On the last entry find gives npos and substr takes the whole remainder, so the final
        // extension is compared as well.
        if (rest.substr(0, colon) == extension)
            return true;
        if (colon == std::string_view::npos)
            return false;
        rest.remove_prefix(colon + 1);
    }
}

} // namespace Img
