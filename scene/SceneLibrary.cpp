/*
 * Holds the single list of scenes that the "scenes.sg" resource reads into and writes out, reached
 * through instance(). read replaces the whole list, and write stores the count and then each scene
 * in list order. Writing and then reading therefore keeps the same order, so find still returns
 * the same first match for a duplicated name.
 */
#include "scene/SceneLibrary.h"

#include "core/NamedList.h"
#include "core/ObjectIO.h"
#include "core/Stream.h"

namespace SG {

SceneLibrary& SceneLibrary::instance()
{
    // Lives until the process ends.
    static SceneLibrary* self = new SceneLibrary();
    return *self;
}

Core::Ref<Scene> SceneLibrary::find(const std::string& name) const
{
    return Core::findNamed(scenes, name);
}

void SceneLibrary::add(Core::Ref<Scene> scene)
{
    // A null read is dropped here, so after read the list can hold fewer scenes than the stored
    // count.
    if (scene)
        Core::addUnlisted(scenes, std::move(scene));
}

void SceneLibrary::clear()
{
    scenes.clear();
}

void SceneLibrary::read(std::istream& in)
{
    clear();
    const uint32_t count = Core::readU32(in);
    for (uint32_t i = 0; i < count; ++i)
        add(Core::read<Scene>(in));
}

void SceneLibrary::write(std::ostream& out) const
{
    // The count is written as u32 to match readU32 in read; any other width would misalign every
    // scene that follows.
    Core::writeValue(out, static_cast<uint32_t>(scenes.size()));
    for (const auto& scene : scenes)
        Core::write(out, scene);
}

} // namespace SG
