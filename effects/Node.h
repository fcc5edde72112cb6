#pragma once
#include "core/Node.h"
#include "core/VariableMap.h"
#include "effects/Interval.h"

#include <cstdint>

namespace Rend {
class Renderer;
}

namespace EFX {

// A node of the effect tree: a named tree node with its variables and the
// interval during which it and its subtree are active. Its record is the
// node block, the variable block and the interval's two floats.
class Node : public virtual Core::Node, public virtual Core::VariableMap {
public:
    Node();

    // `find` of a node looks a variable up by name; the tree search stays
    // reachable as Core::Node::find.
    using Core::VariableMap::find;

    // Advances the node's own state to the time; nothing by default.
    virtual void update(float time);
    // Draws the node at the time; nothing by default.
    virtual void render(Rend::Renderer* renderer, float time);

    // The walks: this node first, whatever its interval, then in list order
    // each child whose interval contains the time, with its subtree. The same
    // absolute time reaches every level.
    void updateAll(float time);
    void renderAll(Rend::Renderer* renderer, float time);

    const Interval& getInterval() const { return interval; }
    void setInterval(const Interval& i) { interval = i; }
    int32_t getDrawMode() const { return drawMode; }
    void setDrawMode(int32_t mode) { drawMode = mode; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    Interval interval;
    int32_t drawMode = 0;
};

} // namespace EFX
