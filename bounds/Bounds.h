#pragma once

namespace Vis {

class Frustum;

// A bounding volume, held by value in its owner.
class Bounds {
public:
    virtual ~Bounds() = default;
    virtual bool isVisible(const Frustum& frustum) const = 0;
};

} // namespace Vis
