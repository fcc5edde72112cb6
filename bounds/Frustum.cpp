/*
 * Normalizes the six planes, and tests a sphere against each plane in turn, rejecting it at the
 * first plane that it lies wholly outside.
 */
#include "bounds/Frustum.h"

namespace Vis {

void Frustum::normalize()
{
    for (Math::Plane& p : planes)
        p.normalize();
}

bool Frustum::intersectsSphere(const Math::Vector3& c, float radius) const
{
    for (const Math::Plane& p : planes)
        if (p.a * c.x + p.b * c.y + p.c * c.z + p.d < -radius)
            return false;
    return true;
}

} // namespace Vis
