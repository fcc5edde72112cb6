#pragma once
#include "core/Ref.h"
#include "core/Variable.h"
#include "effects/Node.h"

#include <string>

namespace EFX {

// Base of every effect: a node with the "DrawMode" enumeration of the 27
// ways of combining what the effect draws with the frame buffer. Each effect
// resolves its resource names and the draw mode in `prepare`, at time 0.
class Effect : public virtual Node {
public:
    Effect();

protected:
    // The variable registered under the key, which the caller knows to exist.
    Core::Variable& parameter(const std::string& key) const { return *find(key); }

    // Evaluates "DrawMode" at time 0 and stores it as the node's draw mode.
    void prepareDrawMode();
};

} // namespace EFX
