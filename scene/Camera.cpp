/*
 * Perspective cameras build eight corners from their world axes, position, near and far planes and
 * field of view. They then fit one plane through three corners for each of the six frustum planes.
 * Orthographic cameras only read and write their box.
 */
#include "scene/Camera.h"

#include "core/Stream.h"
#include "math/Plane.h"
#include "render/Renderer.h"

#include <cmath>

namespace SG {

namespace {

// The current renderer's viewport aspect; 1 without a renderer.
float viewportAspect()
{
    const Rend::Renderer* renderer = Rend::Renderer::current;
    return renderer ? renderer->getViewportAspect() : 1.0f;
}

} // namespace

void PerspectiveCamera::setFieldOfView(float degrees)
{
    // Example: 0.5 becomes 1, 200 becomes 179 and 60 is stored as it is.
    if (degrees < 1.0f)
        fieldOfView = 1.0f;
    else if (degrees > 179.0f)
        fieldOfView = 179.0f;
    else
        fieldOfView = degrees;
}

void PerspectiveCamera::computeCorners(std::array<Math::Vector3, 8>& corners) const
{
    Math::Vector3 x, y, z;
    getWorldAxisX(x);
    getWorldAxisY(y);
    getWorldAxisZ(z);
    const Math::Vector3& p = getWorldPosition();
    const float aspect = viewportAspect();
    const float tv = std::tan(fieldOfView * 0.5f * kRadiansPerDegree);
    const float th = std::tan(aspect * fieldOfView * 0.5f * kRadiansPerDegree);
    for (int i = 0; i < 8; ++i) {
        // Example: index 6 (binary 110) is the far corner on the upper edge toward the X row: p +
        // z far + y far tv + x far th.
        const float d = (i & 4) ? farPlane : nearPlane;
        const float up = (i & 2) ? d * tv : -(d * tv);
        const float side = (i & 1) ? -(d * th) : d * th;
        corners[static_cast<size_t>(i)] = p + z * d + y * up + x * side;
    }
}

void PerspectiveCamera::computeFrustum(Vis::Frustum& frustum)
{
    std::array<Math::Vector3, 8> c;
    computeCorners(c);
    const struct {
        int plane, a, b, c;
    } planes[] = {{4, 1, 2, 0}, {5, 6, 5, 4}, {2, 3, 6, 2}, {3, 4, 1, 0}, {0, 5, 3, 1}, {1, 2, 4, 0}};
    for (const auto& p : planes) {
        Math::Plane plane;
        plane.setFromPoints(c[static_cast<size_t>(p.a)], c[static_cast<size_t>(p.b)], c[static_cast<size_t>(p.c)]);
        frustum.setPlane(p.plane, plane);
    }
}

void PerspectiveCamera::read(std::istream& in)
{
    Node::read(in);
    Core::readFloats(in, {&nearPlane, &farPlane, &fieldOfView});
}

void PerspectiveCamera::write(std::ostream& out)
{
    Node::write(out);
    Core::writeFloats(out, {nearPlane, farPlane, fieldOfView});
}

void OrthographicCamera::computeFrustum(Vis::Frustum&) {}

void OrthographicCamera::read(std::istream& in)
{
    Node::read(in);
    Core::readFloats(in, {&width, &height, &depth});
}

void OrthographicCamera::write(std::ostream& out)
{
    Node::write(out);
    Core::writeFloats(out, {width, height, depth});
}

} // namespace SG
