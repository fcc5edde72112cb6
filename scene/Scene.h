#pragma once
// A named tree of scene nodes with a schedule of cameras: each entry names a
// node of the tree and the time from which it is the active camera.
#include "core/Ref.h"
#include "core/Streamable.h"
#include "scene/Collector.h"
#include "scene/Node.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SG {

struct CameraEntry {
    // The node found under the root by `name`; null when there is none.
    Core::Ref<Node> camera;
    // The stored name, kept so that an entry that found nothing is written back.
    std::string name;
    float startTime = 0.0f;
};

class Scene : public Core::Streamable {
public:
    // Drops the links that the tree's nodes bound to each other, so that the
    // tree is freed with the scene.
    ~Scene() override;

    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }
    Core::Ref<Node> getRoot() const { return root; }
    void setRoot(Core::Ref<Node> node) { root = std::move(node); }
    Core::Ref<Node> getCurrentCamera() const { return currentCamera; }
    // Sorted by start time; entries of equal time in stored order.
    const std::vector<CameraEntry>& getCameras() const { return cameras; }
    // Schedules the node (under its current name) from the time on, after
    // the entries of the same time.
    void addCamera(Core::Ref<Node> camera, float startTime);

    // Null without a root or entries; the only entry whatever the time;
    // otherwise the entry with the latest start time not after the time (the
    // last of equal ones), null before the first.
    Core::Ref<Node> findCamera(float time) const;
    // Updates the tree at the time, then picks the camera. Nothing without a root.
    virtual void update(float time);
    // Collects the visible nodes, sorts them, switches on the collected
    // lights and draws every node in its world matrix. Unless keepCamera,
    // the current camera (the first entry's when none yet) is set before
    // collecting and reset to none after drawing. Nothing without a root.
    virtual void render(Collector& collector, Rend::Renderer* renderer, bool keepCamera);

    // Name, root, then the entries. The tree is resolved before the entries
    // are bound; the list is then sorted by start time, stably.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

    // The order of the schedule: earlier start first (a time that is not a
    // number after every other).
    static bool compareStartTimes(const CameraEntry& a, const CameraEntry& b);

    // The drawing order, stable: nodes drawn late after the others, then
    // ascending sort depth, a depth that is not a number last.
    static void sortForDrawing(NodeList& nodes);
    // Each node's drawing under its world matrix.
    static void drawNodes(const NodeList& nodes, Rend::Renderer* renderer);

protected:
    // The nodes that the collector takes under the root, in drawing order,
    // in a list whose storage the scene keeps from frame to frame, so that
    // a frame allocates nothing once the list has grown. The caller empties
    // it after drawing (it holds the nodes).
    NodeList& collectForDrawing(Collector& collector);

private:
    // A node's place in the drawing order; the index (its place in the
    // collected list) makes the order total, so an unstable sort keeps
    // equal nodes in collected order.
    struct DrawKey {
        uint8_t late;
        float depth;
        uint32_t index;
    };
    static void sortForDrawing(NodeList& nodes, std::vector<DrawKey>& keys, NodeList& sorted);

    std::string name;
    Core::Ref<Node> root;
    Core::Ref<Node> currentCamera;
    std::vector<CameraEntry> cameras;
    NodeList drawList;
    NodeList sortedList;
    std::vector<DrawKey> drawKeys;
};

} // namespace SG
