#pragma once
// Drives its node's pose: "Position", "PivotPoint", "Rotation" and "Scale"
// (vectors; rotation in radians) reach the node each frame before the node's
// matrices are rebuilt.
#include "scene/Controller.h"

namespace SG {

class TransformController : public Controller {
public:
    TransformController();

    void apply(float time) override;

    // The variable at the time (its default when the key does not evaluate
    // into a vector).
    void getPosition(Math::Vector3& out, float time) const;
    void getPivotPoint(Math::Vector3& out, float time) const;
    void getRotation(Math::Vector3& out, float time) const;
};

} // namespace SG
