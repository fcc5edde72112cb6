#pragma once
// Scene-graph objects that record what the walks do to them, in one shared
// log: "update a 1.5", "apply c 1.5", "resolve a", "render a".
#include "core/CreatorRegistry.h"
#include "scene/Controller.h"
#include "scene/Node.h"

#include <string>
#include <vector>

namespace SceneTest {

inline std::vector<std::string>& sceneLog()
{
    static std::vector<std::string> log;
    return log;
}

inline std::string at(const std::string& what, const std::string& name, float time)
{
    return what + " " + name + " " + std::to_string(time);
}

class RecordingNode : public SG::Node {
public:
    void update(float time) override { sceneLog().push_back(at("update", getName(), time)); }
    void resolve(const Core::Ref<Core::Node>&) override { sceneLog().push_back("resolve " + getName()); }
    void render(Rend::Renderer*) override { sceneLog().push_back("render " + getName()); }
};

class RecordingController : public SG::Controller {
public:
    void apply(float time) override
    {
        sceneLog().push_back(at("apply", getName(), time));
        // What the node holds when its controllers run: its own transform
        // is rebuilt only after them.
        if (SG::Node* node = getNode())
            seenPosition = node->getPosition();
    }
    Math::Vector3 seenPosition;
};

// A tree node that is not a scene node.
class PlainNode : public Core::Node {
public:
    void prepare() override {}
    void unprepare() override {}
};

inline void registerRecorders()
{
    auto& registry = Core::CreatorRegistry::instance();
    registry.registerClass<RecordingNode>("RecordingNode");
    registry.registerClass<RecordingController>("RecordingController");
    registry.registerClass<PlainNode>("PlainNode");
}

} // namespace SceneTest
