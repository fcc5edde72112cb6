/*
 * Runs a scene's frames and its storage: update advances the tree and picks the camera for the
 * time, and render collects, sorts, lights and draws the nodes under that camera. render uses the
 * camera that update chose, and falls back to the first schedule entry before any pick. The draw
 * list and the sort buffers are members reused from frame to frame.
 */
#include "scene/Scene.h"

#include "core/ObjectIO.h"
#include "core/Stream.h"
#include "render/Renderer.h"
#include "scene/Camera.h"
#include "scene/Light.h"

#include <GL/glew.h>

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

void Scene::sortForDrawing(NodeList& nodes)
{
    std::vector<DrawKey> keys;
    NodeList sorted;
    sortForDrawing(nodes, keys, sorted);
}

// A stable sort would take a buffer from the heap at every call: the keys
// with their indices are sorted in place instead, and the nodes gathered in
// that order.
void Scene::sortForDrawing(NodeList& nodes, std::vector<DrawKey>& keys, NodeList& sorted)
{
    keys.clear();
    // Each key's index is the key count before its push, so it equals the node's place in nodes.
    for (const auto& node : nodes)
        keys.push_back({node->isDrawnLate(), node->getSortDepth(), static_cast<uint32_t>(keys.size())});
    std::sort(keys.begin(), keys.end(), [](const DrawKey& a, const DrawKey& b) {
        if (a.late != b.late)
            return a.late < b.late;
        if (a.depth < b.depth || b.depth < a.depth)
            return a.depth < b.depth;
        // Reached only when exactly one depth is NaN; the number goes first. Example: depths 2,
        // NaN, 1 on nodes not drawn late sort to 1, 2, NaN.
        if (std::isnan(a.depth) != std::isnan(b.depth))
            return std::isnan(b.depth);
        return a.index < b.index;
    });
    sorted.clear();
    for (const DrawKey& key : keys)
        sorted.push_back(nodes[key.index]);
    // The swap hands the sorted storage to nodes and the old storage to sorted. Clearing sorted
    // drops the duplicate references but keeps both capacities for the next call.
    nodes.swap(sorted);
    sorted.clear();
}

NodeList& Scene::collectForDrawing(Collector& collector)
{
    drawList.clear();
    collector.collect(drawList);
    sortForDrawing(drawList, drawKeys, sortedList);
    return drawList;
}

void Scene::drawNodes(const NodeList& nodes, Rend::Renderer* renderer)
{
    for (const auto& node : nodes) {
        Rend::Renderer::pushTransform(node->getWorldMatrix());
        node->render(renderer);
        glPopMatrix();
    }
}

void Scene::render(Collector& collector, Rend::Renderer* renderer, bool keepCamera)
{
    if (!root)
        return;
    collector.setRoot(root);
    if (!keepCamera) {
        if (!currentCamera && !cameras.empty())
            currentCamera = cameras.front().camera;
        // A node that is not a Camera casts to null, and setCamera then loads identity matrices.
        if (currentCamera)
            renderer->setCamera(dynamic_cast<Camera*>(currentCamera.get()));
    }
    NodeList& nodes = collectForDrawing(collector);
    // Lights are enabled after the camera is set, so GL transforms their positions by the camera's
    // view matrix.
    for (const auto& node : nodes)
        if (auto* light = dynamic_cast<Light*>(node.get()))
            renderer->enableLight(light);
    drawNodes(nodes, renderer);
    nodes.clear();
    if (!keepCamera && currentCamera)
        renderer->setCamera(nullptr);
    renderer->resetLights();
}

void Scene::addCamera(Core::Ref<Node> camera, float startTime)
{
    CameraEntry entry;
    entry.name = camera ? camera->getName() : std::string();
    entry.camera = std::move(camera);
    entry.startTime = startTime;
    cameras.push_back(std::move(entry));
    // A NaN start time sorts last, and because NaN <= time is false, findCamera never picks it
    // unless it is the only entry.
    std::stable_sort(cameras.begin(), cameras.end(), compareStartTimes);
}

Core::Ref<Node> Scene::findCamera(float time) const
{
    if (!root || cameras.empty())
        return nullptr;
    if (cameras.size() == 1)
        return cameras.front().camera;
    const CameraEntry* found = nullptr;
    // Example: with starts 0, 5, 5 and 10, time 7 selects the second entry at 5, and time -1
    // selects nothing.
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
        // The tree is already resolved here. A name that finds nothing, or finds something that is
        // not a Node, leaves camera null while the entry keeps its name.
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
