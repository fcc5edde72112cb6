/*
 * Stores morph targets as full vertex lists and blends the owner's deformable mesh between two of
 * them by the animated "Amount". `read` and `write` keep one vertex count for all targets, which
 * matches the size check in `addTarget`. `apply` overwrites positions and normals in place and
 * then rebuilds the face planes.
 */
#include "scene/MorphController.h"

#include "core/Convert.h"
#include "core/FloatVariable.h"
#include "core/Stream.h"
#include "math/Functions.h"
#include "scene/DeformerFrame.h"

#include <algorithm>
#include <cmath>

namespace SG {

namespace {

// With two targets the default gives k = 1 mod 2 = 1, the last target, so the mesh takes target
// 1's shape.
constexpr float kDefaultAmount = 1.0f;

Vertex readVertex(std::istream& in)
{
    Vertex v;
    Core::readFloats(in, {&v.position.x, &v.position.y, &v.position.z, &v.normal.x, &v.normal.y, &v.normal.z,
                             &v.texCoord.x, &v.texCoord.y});
    return v;
}

void writeVertex(std::ostream& out, const Vertex& v)
{
    Core::writeFloats(out, {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                               v.texCoord.x, v.texCoord.y});
}

} // namespace

MorphController::MorphController()
{
    setName("Morph");
    addParameter<Core::FloatVariable>("Amount", "morph amount", kDefaultAmount);
}

void MorphController::apply(float time)
{
    if (targets.size() < 2)
        return;
    const Core::Ref<Mesh> mesh = deformableMesh(*this);
    if (!mesh)
        return;
    const float a = floatAt("Amount", time, kDefaultAmount);
    // Not positive or not finite: the mesh keeps what it has.
    if (!(a > 0.0f) || !std::isfinite(a))
        return;
    // Example with three targets and a = 1.25: floor 1, fmod 1, so k = 1 and w = 0.25. The mesh
    // moves a quarter of the way from target 1 to target 2.
    const double n = static_cast<double>(targets.size());
    // Exact for every finite float, so a huge amount still picks a pair.
    const int32_t k = Core::saturatingInt(std::fmod(std::floor(static_cast<double>(a)), n));
    const float w = a - static_cast<float>(k);
    const size_t first = static_cast<size_t>(k);
    const MorphTarget& from = *targets[first];
    // The last target has no successor and blends with itself, so w has no effect there.
    const MorphTarget& to = first + 1 < targets.size() ? *targets[first + 1] : from;
    std::vector<Vertex>& vertices = mesh->getVertices();
    // The shortest of the three lists bounds the loop, so a mesh resized by another controller is
    // never indexed past its end.
    const size_t count = std::min({vertices.size(), from.vertices.size(), to.vertices.size()});
    for (size_t i = 0; i < count; ++i) {
        vertices[i].position = Math::lerp(from.vertices[i].position, to.vertices[i].position, w);
        // A blend of two unit normals is shorter than one, hence the normalisation.
        vertices[i].normal = Math::lerp(from.vertices[i].normal, to.vertices[i].normal, w).normalize();
    }
    mesh->computeFacePlanes();
}

bool MorphController::addTarget(std::string name, std::vector<Vertex> vertices)
{
    if (!targets.empty() && vertices.size() != targets.front()->vertices.size())
        return false;
    targets.push_back(std::make_unique<MorphTarget>(MorphTarget{std::move(name), std::move(vertices)}));
    return true;
}

void MorphController::read(std::istream& in)
{
    // Old targets are cleared first, so a read that throws leaves only the targets read so far.
    targets.clear();
    Controller::read(in);
    const uint32_t vertexCount = Core::readU32(in);
    const uint32_t targetCount = Core::readU32(in);
    // Memory follows the bytes read: a count beyond the stream ends in the
    // short read's error before anything large is allocated.
    for (uint32_t t = 0; t < targetCount; ++t) {
        auto target = std::make_unique<MorphTarget>();
        target->name = Core::readString(in);
        // A name cut short ends the read here, before any vertex of that target is read.
        if (!in)
            Core::throwUnexpectedEnd();
        for (uint32_t i = 0; i < vertexCount; ++i)
            target->vertices.push_back(readVertex(in));
        targets.push_back(std::move(target));
    }
}

void MorphController::write(std::ostream& out)
{
    Controller::write(out);
    const uint32_t vertexCount = targets.empty() ? 0 : static_cast<uint32_t>(targets.front()->vertices.size());
    Core::writeValue(out, vertexCount);
    Core::writeValue(out, static_cast<uint32_t>(targets.size()));
    for (const auto& target : targets) {
        Core::writeString(out, target->name);
        for (const Vertex& v : target->vertices)
            writeVertex(out, v);
    }
}

} // namespace SG
