#pragma once
// A named tree of scene nodes with a schedule of cameras: each entry names a
// node of the tree and the time from which it is the active camera.
#include "core/Ref.h"
#include "core/Streamable.h"
#include "scene/Node.h"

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

    // Name, root, then the entries. The tree is resolved before the entries
    // are bound; the list is then sorted by start time, stably.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

    // The order of the schedule: earlier start first (a time that is not a
    // number after every other).
    static bool compareStartTimes(const CameraEntry& a, const CameraEntry& b);

private:
    std::string name;
    Core::Ref<Node> root;
    Core::Ref<Node> currentCamera;
    std::vector<CameraEntry> cameras;
};

} // namespace SG
