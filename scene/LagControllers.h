#pragma once
// Mesh controllers under which a model's vertices trail behind the model's
// own animation: each vertex takes the node's pose at an earlier time,
// time - distance x "LagRate", where distance is its captured position's
// distance from the mesh origin. The node's rotation, built into the
// vertices, is then cleared on the node.
#include "math/Vector3.h"
#include "scene/Controller.h"

#include <vector>

namespace SG {

class Node;

class LagController : public Controller {
public:
    // Captures the mesh's current positions when none are captured or the
    // vertex count changed; with a non-zero "LagRate" moves every vertex by
    // `pose`, clears the node's rotation and rebuilds face planes and vertex
    // normals. "Invert" > 0 turns by the inverse rotation.
    void apply(float time) override;

    const std::vector<Math::Vector3>& getCapturedPositions() const { return positions; }

protected:
    LagController();

    // Where the captured position goes under the node's pose at the delayed
    // time.
    virtual Math::Vector3 pose(const Node& node, const Math::Vector3& captured, float delayedTime, bool inverse) const = 0;

    // v turned by the node's rotation at the time (the node's own YXZ
    // convention), or by its inverse.
    static Math::Vector3 turned(const Node& node, float time, bool inverse, const Math::Vector3& v);

private:
    std::vector<Math::Vector3> positions;
    std::vector<float> distances;
};

// Delays only the rotation, about the mesh origin.
class VectorSlimeController : public LagController {
public:
    VectorSlimeController();

protected:
    Math::Vector3 pose(const Node& node, const Math::Vector3& captured, float delayedTime, bool inverse) const override;
};

// Delays the whole pose: position, pivot and rotation (not the scale).
class LazyPointsController : public LagController {
public:
    LazyPointsController();

protected:
    Math::Vector3 pose(const Node& node, const Math::Vector3& captured, float delayedTime, bool inverse) const override;
};

} // namespace SG
