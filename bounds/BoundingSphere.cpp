/*
 * Visibility of the sphere, decided by the frustum's sphere test.
 */
#include "bounds/BoundingSphere.h"

#include "bounds/Frustum.h"

namespace Vis {

bool BoundingSphere::isVisible(const Frustum& frustum) const { return frustum.intersectsSphere(centre, radius); }

} // namespace Vis
