// The renderer's camera, culling volume and lights: the operations of
// `Rend::Renderer` that read camera and light nodes.
#include "render/Renderer.h"
#include "scene/Camera.h"
#include "scene/Light.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace Rend {

namespace {

constexpr int32_t kMaxLightSlots = 32;

// The camera's view: its turn undone after its position; the scale is ignored.
void loadView(const SG::Camera& camera)
{
    const Math::Vector3& p = camera.getWorldPosition();
    const Math::Vector3& r = camera.getWorldRotation();
    const Math::Matrix4 view =
        Math::Matrix4::rotationYXZ(-r.x, -r.y, -r.z).multiply(Math::Matrix4::translation(-p.x, -p.y, -p.z, 1.0f));
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.transpose().m);
}

void loadProjection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

void lightVector(GLenum light, GLenum name, const Math::Vector3& v, float w)
{
    const float values[4] = {v.x, v.y, v.z, w};
    glLightfv(light, name, values);
}

// Sets a light's parameter when GL takes the value; one that GL would
// refuse (and raise an error for) leaves the parameter as it was.
void lightScalar(GLenum light, GLenum name, float value, bool taken)
{
    if (taken)
        glLightf(light, name, value);
}

void lightAttenuation(GLenum light, const SG::Attenuation& a)
{
    lightScalar(light, GL_CONSTANT_ATTENUATION, a.constant, a.constant >= 0.0f);
    lightScalar(light, GL_LINEAR_ATTENUATION, a.linear, a.linear >= 0.0f);
    lightScalar(light, GL_QUADRATIC_ATTENUATION, a.quadratic, a.quadratic >= 0.0f);
}

// GL takes a cutoff of 0 to 90 degrees, or 180 (no cone), and an exponent
// of 0 to 128.
void lightCone(GLenum light, float cutoff, float exponent)
{
    lightScalar(light, GL_SPOT_CUTOFF, cutoff, (cutoff >= 0.0f && cutoff <= 90.0f) || cutoff == 180.0f);
    lightScalar(light, GL_SPOT_EXPONENT, exponent, exponent >= 0.0f && exponent <= 128.0f);
}

} // namespace

void Renderer::setCamera(SG::Camera* newCamera)
{
    // The held camera is applied again when the viewport changes.
    reapplyCamera = [](Renderer& renderer) { renderer.setCamera(renderer.camera); };
    camera = newCamera;
    const auto* ortho = dynamic_cast<const SG::OrthographicCamera*>(newCamera);
    const auto* lens = dynamic_cast<const SG::PerspectiveCamera*>(newCamera);
    if (!newCamera) {
        loadProjection();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    } else if (ortho) {
        loadProjection();
        const double w = ortho->getWidth() / 2.0;
        const double h = ortho->getHeight() / 2.0;
        const double d = ortho->getDepth();
        // GL refuses a box without extent (and keeps the identity loaded).
        if (w != 0.0 && h != 0.0 && d != 0.0)
            glOrtho(-w, w, -h, h, -d, d);
        loadView(*newCamera);
    } else if (lens) {
        loadProjection();
        gluPerspective(lens->getFieldOfView(), getViewportAspect(), lens->getNear(), lens->getFar());
        loadView(*newCamera);
    }
    // The view's axes are read before the volume is built from them.
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    cameraRight = {m[0], m[4], m[8]};
    cameraUp = {m[1], m[5], m[9]};
    cameraBack = {m[2], m[6], m[10]};
    if (lens)
        buildFrustum(frustum);
    else if (!newCamera || ortho)
        buildFrustumFromMatrices(frustum);
}

void Renderer::buildFrustum(Vis::Frustum& out) const
{
    const auto* lens = dynamic_cast<const SG::PerspectiveCamera*>(camera);
    if (!lens) {
        buildFrustumFromMatrices(out);
        return;
    }
    const float aspect = getViewportAspect();
    const float t = std::tan(lens->getFieldOfView() * SG::kRadiansPerDegree * 0.5f);
    const float hn = lens->getNear() * t;
    const float wn = hn * aspect;
    const float hf = lens->getFar() * t;
    const float wf = hf * aspect;

    // The axes of the drawn view (the rotation that the view matrix undoes),
    // so that the volume is the one the driver draws.
    const Math::Vector3& p = camera->getWorldPosition();
    Math::Vector3 z = cameraBack;
    z.normalize();
    Math::Vector3 x = cameraUp.cross(z);
    x.normalize();
    Math::Vector3 y = z.cross(x);
    y.normalize();

    const Math::Vector3 n = p - z * lens->getNear();
    const Math::Vector3 f = p - z * lens->getFar();
    const Math::Vector3 ntl = n + y * hn - x * wn;
    const Math::Vector3 ntr = n + y * hn + x * wn;
    const Math::Vector3 nbl = n - y * hn - x * wn;
    const Math::Vector3 nbr = n - y * hn + x * wn;
    const Math::Vector3 ftl = f + y * hf - x * wf;
    const Math::Vector3 ftr = f + y * hf + x * wf;
    const Math::Vector3 fbl = f - y * hf - x * wf;
    const Math::Vector3 fbr = f - y * hf + x * wf;

    const auto set = [&out](int index, const Math::Vector3& a, const Math::Vector3& b, const Math::Vector3& c) {
        Math::Plane plane;
        plane.setFromPoints(a, b, c);
        out.setPlane(index, plane);
    };
    set(2, ntr, ntl, ftl);
    set(3, nbl, nbr, fbr);
    set(0, ntl, nbl, fbl);
    set(1, nbr, ntr, fbr);
    set(4, ntl, ntr, nbr);
    set(5, ftr, ftl, fbl);
    out.normalize();
}

void Renderer::enableLight(SG::Light* light)
{
    if (lightCount == 0 || lights.empty()) {
        GLint available = 0;
        glGetIntegerv(GL_MAX_LIGHTS, &available);
        lightCount = std::clamp<int32_t>(available, 0, kMaxLightSlots);
        lights.assign(static_cast<size_t>(lightCount), nullptr);
        lightMask = 0;
    }
    if (!light)
        return;
    for (int32_t i = 0; i < lightCount; ++i) {
        if (lightMask & (1u << i))
            continue;
        lightMask |= 1u << i;
        lights[static_cast<size_t>(i)] = light;
        setLight(i, light);
        break;
    }
    if (lightMask == 1)
        glEnable(GL_LIGHTING);
}

void Renderer::setLight(int32_t slot, SG::Light* light)
{
    if (!light)
        return;
    const auto id = static_cast<GLenum>(GL_LIGHT0 + slot);
    Math::Vector3 axisZ;
    light->getWorldAxisZ(axisZ);
    const Math::Vector3& position = light->getWorldPosition();
    if (dynamic_cast<const SG::DirectionalLight*>(light)) {
        lightVector(id, GL_POSITION, axisZ, 0.0f);
    } else if (const auto* spot = dynamic_cast<const SG::SpotLight*>(light)) {
        lightVector(id, GL_POSITION, position, 1.0f);
        lightVector(id, GL_SPOT_DIRECTION, axisZ, 0.0f);
        lightCone(id, spot->getCutoff(), spot->getExponent());
        lightAttenuation(id, spot->getAttenuation());
    } else if (const auto* point = dynamic_cast<const SG::PointLight*>(light)) {
        lightVector(id, GL_POSITION, position, 1.0f);
        lightAttenuation(id, point->getAttenuation());
    } else {
        return;
    }
    glLightfv(id, GL_AMBIENT, light->getAmbient().data());
    glLightfv(id, GL_DIFFUSE, light->getDiffuse().data());
    glLightfv(id, GL_SPECULAR, light->getSpecular().data());
    glEnable(id);
}

} // namespace Rend
