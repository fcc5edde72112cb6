#pragma once
// A joint of an inverse-kinematics chain: placed as the child of the node
// it drives, it says which components of that node's local position and
// rotation the solver may change, within which limits and by what share
// of each computed step.
#include "core/Ref.h"
#include "math/Vector3.h"
#include "scene/Node.h"

#include <array>
#include <cstdint>
#include <vector>

namespace SG {

class IKGoal;

class IKJoint : public Node {
public:
    using Goals = std::vector<Core::Ref<IKGoal>>;

    // The world direction of axis i (0 to 2) at the driven node: row i of
    // the rotation by its negated world angles; the unit axis without one.
    Math::Vector3 getAxis(int i) const;
    // Rebuilds the driven node's local and world transform.
    void updateParentTransform();

    // One step along (translate) or about (rotate) axis i that brings the
    // effectors toward their targets by the goals' weights, scaled by the
    // step factor when it is below 1 and clamped to the limits. The step is
    // taken, and `error` lowered, only when the summed squared distance
    // that it predicts is below `error`. False when no step is taken, also
    // when there is no driven node.
    bool translateStep(int i, const Goals& goals, float& error);
    bool rotateStep(int i, const Goals& goals, float& error);

    // What the solver may do with the three components of the driven
    // node's position or rotation (radians).
    struct Freedom {
        // Bytes as stored: nonzero lets the component change. All clear
        // until a record is read.
        std::array<uint8_t, 3> enabled{};
        Math::Vector3 minimum;
        Math::Vector3 maximum;
        Math::Vector3 stepFactor;
    };
    Freedom& getTranslation() { return translation; }
    const Freedom& getTranslation() const { return translation; }
    Freedom& getRotation() { return rotation; }
    const Freedom& getRotation() const { return rotation; }

    // Node block, then the translation's and the rotation's enable bytes,
    // minimum, maximum and step factor.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    // The parent as a scene node, or null.
    Node* drivenNode() const;

    Freedom translation;
    Freedom rotation;
};

} // namespace SG
