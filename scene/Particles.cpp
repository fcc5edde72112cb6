#include "scene/Particles.h"

#include "core/Stream.h"
#include "render/Renderer.h"
#include "render/ShaderLibrary.h"
#include "scene/FrameTime.h"
#include "scene/MeshLibrary.h"
#include "scene/NodeLinks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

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

// A key whose ascending order is the order of depths from the greatest
// down, with every depth that is not a number after all others.
uint32_t farthestFirstKey(float depth)
{
    if (std::isnan(depth))
        return 0xFFFFFFFFu;
    const auto bits = std::bit_cast<uint32_t>(depth);
    // Ascending order of the floats as unsigned numbers, then reversed.
    const uint32_t ascending = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
    return ~ascending;
}

// The sort key in four digits of 8 bits.
constexpr int kDigits = 4;
constexpr size_t kRadix = 256;

size_t digit(uint32_t key, int d)
{
    return (key >> (8 * d)) & (kRadix - 1);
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
    int64_t births = 0;
    for (const auto& emitter : emitters) {
        while (emitter->hasPending() && particles.size() < kParticleLimit && births < kEmissionLimit) {
            Particle& p = particles.emplace_back();
            emitter->initParticle(p);
            box.add(p.position);
            ++births;
        }
        if (births == kEmissionLimit)
            emitter->dropPending();
    }
    const Math::Vector3 centre = box.low + (box.high - box.low) * 0.5f;
    setLocalBounds(Vis::BoundingSphere(centre, box.low.distance(box.high) * 0.5f));
}

void Particles::render(Rend::Renderer* renderer)
{
    if (!renderer)
        return;
    sortByDepth(renderer->getFrustum().getPlane(4));
    renderer->drawParticles(this);
}

void Particles::sortByDepth(const Math::Plane& near)
{
    // Each particle's depth and sort key with its index; a radix sort of
    // those by the key's digits, lowest first (linear in the count), then
    // one gather of the records in that order. A comparison sort of records
    // this large would move each of them many times over.
    const size_t count = particles.size();
    // The keys and the sorted copy can hold as many records as the particle
    // array, so that they grow only when it does (the copy becomes the array).
    for (auto& list : sortKeys)
        list.reserve(particles.capacity());
    sortedRecords.reserve(particles.capacity());
    std::vector<uint64_t>& keys = sortKeys[0];
    keys.resize(count);
    sortKeys[1].resize(count);
    std::array<std::array<size_t, kRadix>, kDigits> counts{};
    for (size_t i = 0; i < count; ++i) {
        Particle& p = particles[i];
        p.depth = near.a * p.position.x + near.b * p.position.y + near.c * p.position.z + near.d;
        const uint32_t key = farthestFirstKey(p.depth);
        keys[i] = uint64_t(key) << 32 | i;
        for (int d = 0; d < kDigits; ++d)
            ++counts[d][digit(key, d)];
    }
    for (int d = 0; d < kDigits; ++d) {
        std::array<size_t, kRadix>& start = counts[d];
        if (std::find(start.begin(), start.end(), count) != start.end())
            continue; // a digit that all keys share
        size_t sum = 0;
        for (size_t& c : start)
            sum += std::exchange(c, sum);
        for (uint64_t k : keys)
            sortKeys[1][start[digit(uint32_t(k >> 32), d)]++] = k;
        keys.swap(sortKeys[1]);
    }
    sortedRecords.resize(count);
    for (size_t i = 0; i < count; ++i)
        sortedRecords[i] = particles[keys[i] & 0xFFFFFFFFu];
    particles.swap(sortedRecords);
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
