#pragma once
// A node of the effect tree that records what the walks and the preparation
// do to it, in one shared log: "update A 1.5", "render A 1.5", "prepare A".
#include "effects/Node.h"

#include <string>
#include <vector>

namespace TestSupport {

inline std::vector<std::string>& probeLog()
{
    static std::vector<std::string> log;
    return log;
}

class Probe : public EFX::Node {
public:
    void update(float time) override { record("update", time); }
    void render(Rend::Renderer*, float time) override { record("render", time); }
    void prepare() override { probeLog().push_back("prepare " + getName()); }
    void unprepare() override { probeLog().push_back("unprepare " + getName()); }

private:
    void record(const char* what, float time)
    {
        probeLog().push_back(std::string(what) + " " + getName() + " " + std::to_string(time));
    }
};

inline Core::Ref<Probe> probe(const std::string& name, float start, float end)
{
    Core::Ref<Probe> p(new Probe);
    p->setName(name);
    p->setInterval({start, end});
    return p;
}

} // namespace TestSupport
