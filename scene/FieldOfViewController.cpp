/*
 * Sets a perspective camera's field of view each frame from the "Field Of View" variable, which
 * defaults to 45 degrees.
 */
#include "scene/FieldOfViewController.h"

#include "core/FloatVariable.h"
#include "scene/Camera.h"

namespace SG {

namespace {

constexpr float kDefaultFieldOfView = 45.0f;

} // namespace

FieldOfViewController::FieldOfViewController()
{
    setName("FOV");
    addParameter<Core::FloatVariable>("Field Of View", "field of view", kDefaultFieldOfView);
}

void FieldOfViewController::apply(float time)
{
    auto* camera = dynamic_cast<PerspectiveCamera*>(getNode());
    if (!camera)
        return;
    // The value is then clamped, e.g. 200 becomes 180 and -5 becomes 0.001.
    float degrees = floatAt("Field Of View", time, kDefaultFieldOfView);
    // A NaN compares with neither bound and passes on.
    if (degrees < 0.001f)
        degrees = 0.001f;
    else if (degrees > 180.0f)
        degrees = 180.0f;
    camera->setFieldOfView(degrees);
}

} // namespace SG
