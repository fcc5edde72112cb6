#pragma once
// Camera nodes: the renderer builds its projection from a camera's lens and
// its view from the camera's world transform. Cameras are never collected.
#include "bounds/Frustum.h"
#include "scene/Node.h"

#include <array>

namespace SG {

// Fields of view are in degrees.
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

class Camera : public Node {
public:
    // Fills the six planes of the camera's view volume.
    virtual void computeFrustum(Vis::Frustum& frustum) = 0;
};

class PerspectiveCamera : public Camera {
public:
    float getNear() const { return nearPlane; }
    float getFar() const { return farPlane; }
    // Vertical angle in degrees.
    float getFieldOfView() const { return fieldOfView; }
    // Stores the angle clamped to [1, 179] degrees; a NaN is stored as it is.
    void setFieldOfView(float degrees);

    // The eight corners of the view volume from the world position and the
    // rows of the world matrix: bit 2 of the index picks the far plane, bit 1
    // the upper edge, bit 0 the side away from the X row. The aspect is the
    // current renderer's viewport (1 when either side is below 1), and it
    // scales the horizontal angle, not its tangent.
    void computeCorners(std::array<Math::Vector3, 8>& corners) const;
    // The planes through the corners, in the renderer's plane order.
    void computeFrustum(Vis::Frustum& frustum) override;

    // Node block, near, far, field of view, as stored (no clamp).
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    float nearPlane = 1.0f;
    float farPlane = 256.0f;
    float fieldOfView = 45.0f;
};

class OrthographicCamera : public Camera {
public:
    float getWidth() const { return width; }
    float getHeight() const { return height; }
    float getDepth() const { return depth; }

    // Nothing: the renderer builds the orthographic volume itself.
    void computeFrustum(Vis::Frustum& frustum) override;

    // Node block, width, height, depth.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    float width = 256.0f;
    float height = 256.0f;
    float depth = 256.0f;
};

} // namespace SG
