#pragma once
// Draws its selected node instead of its children. Nothing in a stream sets
// the selection, so a switch read from an archive draws nothing; its
// children are still updated by the frame's walk.
#include "scene/Node.h"

namespace SG {

class Switch : public Node {
public:
    // The selected node's drawing; nothing without a selection.
    void render(Rend::Renderer* renderer) override;

    Core::Ref<Node> getSelected() const { return selected; }

private:
    Core::Ref<Node> selected;
};

} // namespace SG
