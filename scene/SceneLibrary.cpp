#include "scene/SceneLibrary.h"

#include "core/ObjectIO.h"
#include "core/Stream.h"

#include <algorithm>

namespace SG {

SceneLibrary& SceneLibrary::instance()
{
    // Lives until the process ends.
    static SceneLibrary* self = new SceneLibrary();
    return *self;
}

Core::Ref<Scene> SceneLibrary::find(const std::string& name) const
{
    for (const auto& scene : scenes)
        if (scene->getName() == name)
            return scene;
    return nullptr;
}

void SceneLibrary::add(Core::Ref<Scene> scene)
{
    if (scene && std::find(scenes.begin(), scenes.end(), scene) == scenes.end())
        scenes.push_back(std::move(scene));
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
    Core::writeValue(out, static_cast<uint32_t>(scenes.size()));
    for (const auto& scene : scenes)
        Core::write(out, scene);
}

} // namespace SG
