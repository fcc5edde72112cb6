#pragma once
// Drives a perspective camera's vertical field of view, "Field Of View" in
// degrees, clamped to [0.001, 180] before the camera's own clamp. On any
// other node it does nothing.
#include "scene/Controller.h"

namespace SG {

class FieldOfViewController : public Controller {
public:
    FieldOfViewController();

    void apply(float time) override;
};

} // namespace SG
