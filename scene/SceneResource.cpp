/*
 * Wraps the scene library as the archive resource "scenes.sg". read takes the base resource block,
 * forces the name, checks the header and then replaces the library's scenes. write stores the same
 * parts in the same order, so the two stay symmetric.
 */
#include "scene/SceneResource.h"

#include "scene/SceneLibrary.h"

namespace SG {

namespace {

constexpr const char* kName = "scenes.sg";
constexpr std::array<char, 4> kMagic = {'S', 'C', 'E', 'N'};

} // namespace

SceneResource::SceneResource()
{
    priority = 10000;
    setName(kName);
}

void SceneResource::read(std::istream& in)
{
    Core::Resource::read(in);
    // The name is set after the base block is read, so any name stored in the stream is
    // overwritten.
    setName(kName);
    header.read(in, kMagic, "scene");
    SceneLibrary::instance().read(in);
}

void SceneResource::write(std::ostream& out)
{
    setName(kName);
    Core::Resource::write(out);
    header.write(out, kMagic);
    SceneLibrary::instance().write(out);
}

} // namespace SG
