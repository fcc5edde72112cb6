#include "scene/Scene.h"

#include "core/ObjectIO.h"
#include "core/Stream.h"

#include <algorithm>
#include <cmath>

namespace SG {

Scene::~Scene()
{
    if (root)
        root->unresolveAll();
}

bool Scene::compareStartTimes(const CameraEntry& a, const CameraEntry& b)
{
    // Strict weak order: a NaN ties with NaN and follows every number.
    return a.startTime < b.startTime || (!std::isnan(a.startTime) && std::isnan(b.startTime));
}

void Scene::addCamera(Core::Ref<Node> camera, float startTime)
{
    CameraEntry entry;
    entry.name = camera ? camera->getName() : std::string();
    entry.camera = std::move(camera);
    entry.startTime = startTime;
    cameras.push_back(std::move(entry));
    std::stable_sort(cameras.begin(), cameras.end(), compareStartTimes);
}

Core::Ref<Node> Scene::findCamera(float time) const
{
    if (!root || cameras.empty())
        return nullptr;
    if (cameras.size() == 1)
        return cameras.front().camera;
    const CameraEntry* found = nullptr;
    for (const CameraEntry& entry : cameras)
        if (entry.startTime <= time)
            found = &entry;
    return found ? found->camera : nullptr;
}

void Scene::update(float time)
{
    if (!root)
        return;
    root->updateAll(time);
    currentCamera = findCamera(time);
}

void Scene::read(std::istream& in)
{
    name = Core::readString(in);
    root = Core::read<Node>(in);
    root->resolveAll(root);
    const uint32_t count = Core::readU32(in);
    for (uint32_t i = 0; i < count; ++i) {
        CameraEntry entry;
        entry.name = Core::readString(in);
        entry.startTime = Core::readF32(in);
        entry.camera = Core::dynamicCast<Node>(root->find(entry.name));
        cameras.push_back(std::move(entry));
    }
    std::stable_sort(cameras.begin(), cameras.end(), compareStartTimes);
}

void Scene::write(std::ostream& out)
{
    Core::writeString(out, name);
    Core::write(out, root);
    Core::writeValue(out, static_cast<uint32_t>(cameras.size()));
    for (const CameraEntry& entry : cameras) {
        Core::writeString(out, entry.camera ? entry.camera->getName() : entry.name);
        Core::writeValue(out, entry.startTime);
    }
}

} // namespace SG
