#pragma once
// Operators: scene nodes that act on every particle of the systems that
// name them, once per frame before the emitters move the particles. They
// read their node's world position and axes. All but the mesh reflection
// skip particles whose intensity is 0 or less.
#include "core/Ref.h"
#include "scene/Mesh.h"
#include "scene/Node.h"
#include "scene/Particle.h"

#include <vector>

namespace SG {

class ParticleOperator : public Node {
public:
    virtual void apply(std::vector<Particle>& particles, float dt) = 0;
};

// Pushes particles within the radius away from the node (pulls them for a
// negative strength), as strongly near the edge as near the centre.
class RadialForce : public ParticleOperator {
public:
    void apply(std::vector<Particle>& particles, float dt) override;
    float getRadius() const { return radius; }
    void setRadius(float r) { radius = r; }
    float getStrength() const { return strength; }
    void setStrength(float s) { strength = s; }
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    float radius = 1.0f;
    float strength = 1.0f;
};

// Moves particles along the node's Z axis: a drift, whatever their mass.
class Force : public ParticleOperator {
public:
    void apply(std::vector<Particle>& particles, float dt) override;
    float getStrength() const { return strength; }
    void setStrength(float s) { strength = s; }
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    float strength = 0.0f;
};

// Turns the gathered force into velocity; systems run it after every other
// operator.
class ForceToVelocity : public ParticleOperator {
public:
    void apply(std::vector<Particle>& particles, float dt) override;
};

// Particles behind the plane through the node with its Y axis as normal
// are reflected (factor 2 mirrors, 1 stops the normal motion), moved back
// by the factor and lose dt / factor of intensity; factor 0 makes that
// loss infinite.
class ReflectionPlane : public ParticleOperator {
public:
    void apply(std::vector<Particle>& particles, float dt) override;
    float getFactor() const { return factor; }
    void setFactor(float f) { factor = f; }
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    float factor = 0.0f;
};

// Particles inside the sphere about the node are reflected off it and
// pushed out by the factor times radius^2 - distance^2.
class ReflectionSphere : public ParticleOperator {
public:
    void apply(std::vector<Particle>& particles, float dt) override;
    float getRadius() const { return radius; }
    void setRadius(float r) { radius = r; }
    float getFactor() const { return factor; }
    void setFactor(float f) { factor = f; }
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    float radius = 1.0f;
    float factor = 0.0f;
};

// Every particle (whatever its intensity) whose line of motion crosses a
// face of the mesh, taken in the particles' coordinates, is reflected off
// the first such face in face order and moved on from the crossing.
class ReflectionMesh : public ParticleOperator {
public:
    void apply(std::vector<Particle>& particles, float dt) override;
    const Core::Ref<Mesh>& getMesh() const { return mesh; }
    void setMesh(Core::Ref<Mesh> m) { mesh = std::move(m); }
    float getFactor() const { return factor; }
    void setFactor(float f) { factor = f; }
    // Node block, the mesh's name (found by exact name in the mesh library;
    // an unknown name gives none), the factor.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    Core::Ref<Mesh> mesh;
    float factor = 0.0f;
};

} // namespace SG
