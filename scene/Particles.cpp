#include "scene/Particles.h"

#include "core/Stream.h"
#include "render/Renderer.h"
#include "render/ShaderLibrary.h"
#include "scene/FrameTime.h"
#include "scene/MeshLibrary.h"
#include "scene/NodeLinks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace SG {

namespace {

// Grows a box to hold a point.
struct Box {
    Math::Vector3 low;
    Math::Vector3 high;

    void add(const Math::Vector3& p)
    {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
};

// Greater depth first; a depth that is not a number after every other, so
// that the order stays strict and weak whatever the positions hold.
bool fartherFirst(float a, float b)
{
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a > b;
}

} // namespace

Particles::Particles()
{
    collectable = 1;
    drawLate = 1;
    particles.reserve(1024);
}

void Particles::dropLinks()
{
    emitters.clear();
    operators.clear();
    // Their emitters may be gone with the links.
    particles.clear();
}

void Particles::resolve(const Core::Ref<Core::Node>& root)
{
    dropLinks();
    bindNamed<ParticleEmitter>(root, emitterNames, [this](auto e) { addEmitter(std::move(e)); });
    bindNamed<ParticleOperator>(root, operatorNames, [this](auto op) { addOperator(std::move(op)); });
    emitterNames.clear();
    operatorNames.clear();
}

void Particles::unresolve()
{
    dropLinks();
}

void Particles::addEmitter(Core::Ref<ParticleEmitter> emitter)
{
    if (emitter)
        emitters.push_back(std::move(emitter));
}

void Particles::addOperator(Core::Ref<ParticleOperator> op)
{
    if (!op)
        return;
    if (dynamic_cast<ForceToVelocity*>(op.get()))
        operators.push_back(std::move(op));
    else
        operators.insert(operators.begin(), std::move(op));
}

void Particles::update(float)
{
    const float dt = frameTime();
    for (const auto& op : operators)
        op->apply(particles, dt);
    Box box;
    if (!particles.empty())
        box.low = box.high = particles.front().position;
    for (Particle& p : particles) {
        if (p.emitter)
            p.emitter->updateParticle(p, dt);
        box.add(p.position);
    }
    for (const auto& emitter : emitters)
        while (emitter->hasPending() && particles.size() < kParticleLimit) {
            Particle& p = particles.emplace_back();
            emitter->initParticle(p);
            box.add(p.position);
        }
    const Math::Vector3 centre = box.low + (box.high - box.low) * 0.5f;
    setLocalBounds(Vis::BoundingSphere(centre, box.low.distance(box.high) * 0.5f));
}

void Particles::render(Rend::Renderer* renderer)
{
    if (!renderer)
        return;
    const Math::Plane& near = renderer->getFrustum().getPlane(4);
    for (Particle& p : particles)
        p.depth = near.a * p.position.x + near.b * p.position.y + near.c * p.position.z + near.d;
    std::sort(particles.begin(), particles.end(),
        [](const Particle& a, const Particle& b) { return fartherFirst(a.depth, b.depth); });
}

void Particles::read(std::istream& in)
{
    Node::read(in);
    shader = Rend::ShaderLibrary::instance().find(Core::readString(in));
    mesh = MeshLibrary::instance().find(Core::readString(in));
    dropLinks();
    emitterNames = Core::readStrings(in);
    operatorNames = Core::readStrings(in);
}

void Particles::write(std::ostream& out)
{
    Node::write(out);
    Core::writeString(out, shader ? shader->getName() : std::string());
    Core::writeString(out, mesh ? mesh->getName() : std::string());
    writeNames(out, emitters);
    writeNames(out, operators);
}

} // namespace SG
