/*
 * Implements the operators that act on a system's whole particle array each frame. The forces
 * either add to a particle's gathered force or shift its position, ForceToVelocity turns the
 * gathered force into velocity, and the reflections bounce particles off a plane, a sphere or a
 * mesh. Each operator reads its node's world placement once per call and then walks the particles.
 * Operators with settings read and write them after the node block in a matching order.
 */
#include "scene/ParticleOperators.h"

#include "core/Stream.h"
#include "scene/MeshLibrary.h"

namespace SG {

namespace {

bool takesPart(const Particle& p)
{
    // Intensity at or below zero marks a faded particle.
    return p.intensity > 0.0f;
}

// Takes the part of the velocity along the unit normal away, times the factor.
void reflect(Particle& p, const Math::Vector3& normal, float factor)
{
    // With factor 2, v = (0, -3, 0) and n = (0, 1, 0) give (0, 3, 0); with factor 1 they give (0,
    // 0, 0).
    p.velocity = p.velocity - normal * (p.velocity.dot(normal) * factor);
}

} // namespace

void RadialForce::apply(std::vector<Particle>& particles, float dt)
{
    const Math::Vector3 centre = getWorldPosition();
    for (Particle& p : particles) {
        if (!takesPart(p))
            continue;
        const Math::Vector3 d = p.position - centre;
        const float length = d.length();
        // Since d / length is a unit vector, each step adds strength times dt whatever the
        // distance; the length > 0 test guards the division.
        if (length < radius && length > 0.0f)
            p.force = p.force + d * (strength / length) * dt;
    }
}

void RadialForce::read(std::istream& in)
{
    Node::read(in);
    Core::readFloats(in, {&radius, &strength});
}

void RadialForce::write(std::ostream& out)
{
    Node::write(out);
    Core::writeFloats(out, {radius, strength});
}

void Force::apply(std::vector<Particle>& particles, float dt)
{
    Math::Vector3 axis;
    getWorldAxisZ(axis);
    for (Particle& p : particles)
        if (takesPart(p))
            p.position = p.position + axis * strength * dt;
}

void Force::read(std::istream& in)
{
    Node::read(in);
    strength = Core::readF32(in);
}

void Force::write(std::ostream& out)
{
    Node::write(out);
    Core::writeValue(out, strength);
}

void ForceToVelocity::apply(std::vector<Particle>& particles, float dt)
{
    for (Particle& p : particles)
        if (takesPart(p))
            p.velocity = p.velocity + p.force * p.inverseMass * dt;
}

void ReflectionPlane::apply(std::vector<Particle>& particles, float dt)
{
    const Math::Vector3 origin = getWorldPosition();
    Math::Vector3 normal;
    getWorldAxisY(normal);
    for (Particle& p : particles) {
        if (!takesPart(p))
            continue;
        // A negative s puts the particle on the side opposite the Y axis.
        const float s = normal.dot(p.position - origin);
        if (s < 0.0f) {
            reflect(p, normal, factor);
            // With factor 1 the particle goes back onto the plane; with factor 2 it ends as far in
            // front as it was behind.
            p.position = p.position - normal * (s * factor);
            // Factor 0.5 and dt 0.02 take 0.04 of intensity.
            p.intensity -= dt / factor;
        }
    }
}

void ReflectionPlane::read(std::istream& in)
{
    Node::read(in);
    factor = Core::readF32(in);
}

void ReflectionPlane::write(std::ostream& out)
{
    Node::write(out);
    Core::writeValue(out, factor);
}

void ReflectionSphere::apply(std::vector<Particle>& particles, float dt)
{
    const Math::Vector3 centre = getWorldPosition();
    for (Particle& p : particles) {
        if (!takesPart(p))
            continue;
        const Math::Vector3 d = p.position - centre;
        // Depth is radius squared minus distance squared; radius 2 at distance 1 gives 3, which is
        // not a length.
        const float depth = radius * radius - d.dot(d);
        if (depth > 0.0f) {
            Math::Vector3 n = d;
            n.normalize();
            reflect(p, n, factor);
            p.position = p.position + n * (depth * factor);
            p.intensity -= dt / factor;
        }
    }
}

void ReflectionSphere::read(std::istream& in)
{
    Node::read(in);
    Core::readFloats(in, {&radius, &factor});
}

void ReflectionSphere::write(std::ostream& out)
{
    Node::write(out);
    Core::writeFloats(out, {radius, factor});
}

void ReflectionMesh::apply(std::vector<Particle>& particles, float dt)
{
    if (!mesh)
        return;
    // Face edges are computed on demand before any intersection test.
    if (!(mesh->getFlags() & Mesh::FaceEdges))
        mesh->computeFaceEdges();
    const std::vector<Face>& faces = mesh->getFaces();
    for (Particle& p : particles) {
        Math::Vector3 hit;
        uint32_t face = 0;
        // No intensity check here, unlike the other operators.
        if (!mesh->intersect(p.position, p.velocity, hit, &face))
            continue;
        const Math::Plane& plane = faces[face].plane;
        reflect(p, {plane.a, plane.b, plane.c}, factor);
        // Moved on from the crossing by the reflected velocity times dt times the factor.
        p.position = hit + p.velocity * (dt * factor);
        p.intensity -= dt / factor;
    }
}

void ReflectionMesh::read(std::istream& in)
{
    Node::read(in);
    // Name first, then the factor, the same order write uses.
    mesh = MeshLibrary::instance().find(Core::readString(in));
    factor = Core::readF32(in);
}

void ReflectionMesh::write(std::ostream& out)
{
    Node::write(out);
    // An empty name stands for no mesh.
    Core::writeString(out, mesh ? mesh->getName() : std::string());
    Core::writeValue(out, factor);
}

} // namespace SG
