#pragma once
#include "math/Plane.h"
#include "math/Vector3.h"

#include <array>
#include <cstddef>

namespace Vis {

// Six planes (left, right, top, bottom, near, far), each with its normal
// pointing into the volume, so that a point inside has a positive signed
// distance to every one. All zeros when built.
class Frustum {
public:
    // i from 0 to 5; another index throws std::out_of_range.
    void setPlane(int i, const Math::Plane& plane) { planes.at(static_cast<std::size_t>(i)) = plane; }
    Math::Plane& getPlane(int i) { return planes.at(static_cast<std::size_t>(i)); }
    const Math::Plane& getPlane(int i) const { return planes.at(static_cast<std::size_t>(i)); }

    void normalize();

    // False when the sphere lies wholly on the outer side of one plane
    // (signed distance below -radius); touching counts as visible.
    bool intersectsSphere(const Math::Vector3& centre, float radius) const;

private:
    std::array<Math::Plane, 6> planes{};
};

} // namespace Vis
