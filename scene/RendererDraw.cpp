// The renderer's drawing of mesh copies, models, billboards, point-light
// sprites and particle systems: the operations of `Rend::Renderer` that read
// drawable nodes.
#include "render/Renderer.h"
#include "scene/Billboard.h"
#include "scene/Light.h"
#include "scene/Mesh.h"
#include "scene/Model.h"
#include "scene/Particles.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace Rend {

namespace {

// An unlit node drawn while lights are on has GL lighting off for its draw.
class LightingSwitch {
public:
    LightingSwitch(const Renderer& renderer, const SG::Node& node)
        : off(node.isLit() == 0 && renderer.getLightMask() != 0)
    {
        if (off)
            glDisable(GL_LIGHTING);
    }
    ~LightingSwitch()
    {
        if (off)
            glEnable(GL_LIGHTING);
    }
    LightingSwitch(const LightingSwitch&) = delete;
    LightingSwitch& operator=(const LightingSwitch&) = delete;

private:
    bool off;
};

// The model-view's first three rows (the view's right, up and back axes in
// the current node's coordinates).
struct ViewRows {
    Math::Vector3 right, up, back;
};

ViewRows viewRows()
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    return {{m[0], m[4], m[8]}, {m[1], m[5], m[9]}, {m[2], m[6], m[10]}};
}

void vertex(float s, float t, const Math::Vector3& v)
{
    glTexCoord2f(s, t);
    glVertex3f(v.x, v.y, v.z);
}

// The textured rectangle spanned by the half extents r and u.
void quad(const Math::Vector3& normal, const Math::Vector3& r, const Math::Vector3& u)
{
    glBegin(GL_QUADS);
    glNormal3f(normal.x, normal.y, normal.z);
    vertex(1, 0, u + r);
    vertex(0, 0, u - r);
    vertex(0, 1, (u + r) * -1.0f);
    vertex(1, 1, r - u);
    glEnd();
}

void drawMesh(Renderer& renderer, SG::Mesh& mesh)
{
    DrawStatistics::add(renderer.getStatistics().meshDraws, 1);
    if (mesh.bind())
        renderer.drawBatches(mesh.getBatches());
    mesh.unbind();
}

// A particle's vertex in its colour, at the middle of the texture.
void particleVertex(const SG::Particle& p, const Math::Vector3& v)
{
    glColor4fv(p.color.data());
    glTexCoord2f(0.5f, 0.5f);
    glVertex3f(v.x, v.y, v.z);
}

bool alive(const SG::Particle& p)
{
    return p.life > 0.0f;
}

// Smooth lines two pixels wide around the drawing.
template <class Draw>
void smoothLines(Draw draw)
{
    glLineWidth(2.0f);
    glEnable(GL_LINE_SMOOTH);
    draw();
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
}

} // namespace

void Renderer::drawArray(SG::Mesh* mesh)
{
    if (mesh)
        drawMesh(*this, *mesh);
}

void Renderer::drawModel(SG::Model* model)
{
    const Core::Ref<SG::Mesh> mesh = model->getMesh();
    if (!mesh)
        return;
    DrawStatistics::add(statistics.models, 1);
    const LightingSwitch lighting(*this, *model);
    drawMesh(*this, *mesh);
}

void Renderer::drawBillboard(SG::Billboard* billboard)
{
    DrawStatistics::add(statistics.billboards, 1);
    DrawStatistics::add(statistics.triangles, 2);
    const LightingSwitch lighting(*this, *billboard);
    const Core::Ref<Shader> shader = billboard->getShader();
    if (shader)
        shader->apply(this);
    const Math::Vector2& size = billboard->getSize();
    const ViewRows rows = viewRows();
    Math::Vector3 r{}, u{}, normal{};
    const int32_t mode = billboard->getMode();
    // Modes 0 to 2 face the viewer; 3 to 5 turn about the node's Y axis
    // only; higher modes leave the rectangle without area.
    if (mode >= 0 && mode <= 5) {
        r = rows.right * size.x;
        u = mode <= 2 ? rows.up * size.y : Math::Vector3{0.0f, size.y, 0.0f};
        normal = rows.back;
    }
    quad(normal, r, u);
    if (shader)
        shader->restore(this);
}

void Renderer::drawPointLight(SG::PointLight* light)
{
    const Core::Ref<Shader> shader = light->getShader();
    if (!shader)
        return;
    DrawStatistics::add(statistics.triangles, 2);
    DrawStatistics::add(statistics.lightSprites, 1);
    const ViewRows rows = viewRows();
    const LightingSwitch lighting(*this, *light);
    shader->apply(this);
    // The sprite grows as the light reaches farther; a light without linear
    // fall-off has no finite sprite and draws none.
    const float k = 1.0f / light->getAttenuation().linear;
    if (std::isfinite(k)) {
        Math::Vector3 normal = rows.back;
        normal.normalize();
        glColor4fv(light->getDiffuse().data());
        quad(normal, rows.right * k, rows.up * k);
    }
    shader->restore(this);
}

void Renderer::drawParticles(SG::Particles* system)
{
    const std::vector<SG::Particle>& particles = system->getParticles();
    const auto count = static_cast<int64_t>(particles.size());
    DrawStatistics::add(statistics.particles, count);
    DrawStatistics::add(statistics.triangles, 2 * count);
    const LightingSwitch lighting(*this, *system);

    // A mesh stands at every particle, dead ones too, scaled by its size, up
    // to the copies drawn a frame; the system's own state set is not used.
    if (const Core::Ref<SG::Mesh> mesh = system->getMesh()) {
        const bool fits = mesh->bind();
        const size_t copies = fits ? std::min(particles.size(), SG::Particles::kMaxMeshCopies) : 0;
        for (const SG::Particle& p : std::span(particles).first(copies)) {
            DrawStatistics::add(statistics.meshDraws, 1);
            glPushMatrix();
            glTranslatef(p.position.x, p.position.y, p.position.z);
            glScalef(p.size, p.size, p.size);
            drawBatches(mesh->getBatches());
            glPopMatrix();
        }
        mesh->unbind();
        return;
    }

    const Core::Ref<Shader> shader = system->getShader();
    if (shader)
        shader->apply(this);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    const ViewRows rows = viewRows();
    const uint16_t mode = system->getRenderMode();
    if (mode & SG::Particles::Points) {
        glEnable(GL_POINT_SMOOTH);
        glPointSize(2.0f);
        glBegin(GL_POINTS);
        for (const SG::Particle& p : particles)
            if (alive(p))
                particleVertex(p, p.position);
        glEnd();
        glPointSize(1.0f);
        glDisable(GL_POINT_SMOOTH);
    }
    if (mode & SG::Particles::Lines)
        smoothLines([&] {
            glBegin(GL_LINES);
            for (const SG::Particle& p : particles)
                if (alive(p)) {
                    particleVertex(p, p.previousPosition);
                    particleVertex(p, p.position);
                }
            glEnd();
        });
    if (mode & SG::Particles::Quads) {
        Math::Vector3 normal = rows.back;
        normal.normalize();
        glBegin(GL_QUADS);
        glNormal3f(normal.x, normal.y, normal.z);
        for (const SG::Particle& p : particles)
            drawParticleQuad(rows.right, rows.up, p);
        glEnd();
    }
    if (mode & (SG::Particles::LineLoop | SG::Particles::LineStrip))
        smoothLines([&] {
            glBegin((mode & SG::Particles::LineLoop) ? GL_LINE_LOOP : GL_LINE_STRIP);
            for (const SG::Particle& p : particles)
                if (alive(p))
                    particleVertex(p, p.position);
            glEnd();
        });
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    if (shader)
        shader->restore(this);
}

void Renderer::drawParticleQuad(const Math::Vector3& right, const Math::Vector3& up, const SG::Particle& particle)
{
    if (!alive(particle))
        return;
    const Math::Vector3& p = particle.position;
    const float s = particle.size;
    glColor4fv(particle.color.data());
    vertex(1, 0, p + (up + right) * s);
    vertex(0, 0, p + (up - right) * s);
    vertex(0, 1, p + (right + up) * -s);
    vertex(1, 1, p + (right - up) * s);
}

} // namespace Rend
