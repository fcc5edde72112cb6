/*
 * A sphere bound, centre and radius, kept by value; its visibility test defers to the frustum.
 */
#pragma once
#include "bounds/Bounds.h"
#include "math/Vector3.h"

namespace Vis {

class BoundingSphere : public Bounds {
public:
    BoundingSphere() = default;
    BoundingSphere(const Math::Vector3& centre, float radius) : centre(centre), radius(radius) {}

    void set(const Math::Vector3& c, float r)
    {
        centre = c;
        radius = r;
    }
    // Mutable reference, so a caller can move the centre in place without touching the radius.
    Math::Vector3& getCenter() { return centre; }
    const Math::Vector3& getCenter() const { return centre; }
    float getRadius() const { return radius; }

    bool isVisible(const Frustum& frustum) const override;

private:
    Math::Vector3 centre;
    float radius = 1.0f;
};

} // namespace Vis
