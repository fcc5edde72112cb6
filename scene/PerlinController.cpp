/*
 * Displaces mesh vertices by Perlin noise sampled relative to an offset point. The constructor
 * registers six animatable parameters. apply hands deformMesh two lambdas: the first reads every
 * parameter at the given time into shared locals, and the second moves one vertex using those
 * values, so the vertex lambda depends on what the first one stored.
 */
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "math/Perlin.h"
#include "scene/DeformerFrame.h"
#include "scene/DeformerMath.h"
#include "scene/Deformers.h"

namespace SG {

using namespace Deform;

namespace {

constexpr int32_t kPerlinDisplace = 1;
constexpr float kFrequency = 1.0f;

} // namespace

PerlinController::PerlinController()
{
    setName("Perlin");
    addParameter<Core::IntegerVariable>("Axis", "axis", kAxis)->setFlag1(1);
    addParameter<Core::IntegerVariable>("Displace", "displace", kPerlinDisplace)->setFlag1(1);
    addParameter<Core::IntegerVariable>("Type", "type", 0)->setFlag1(1);
    addParameter<Core::FloatVariable>("Frequency", "frequency", kFrequency);
    addParameter<Core::Vector3Variable>("Offset", "position", kOrigin);
    addParameter<Core::Vector3Variable>("Scale", "scale", kOnes);
}

void PerlinController::apply(float time)
{
    // These defaults match the registered parameters, and the first lambda overwrites every one of
    // them.
    int32_t axis = kAxis, displace = kPerlinDisplace, type = 0;
    float frequency = kFrequency;
    Math::Vector3 offset, s = kOnes;
    const Math::Perlin& noise = Math::Perlin::instance();
    deformMesh(
        *this,
        [&] {
            axis = clampSelector(integerAt("Axis", time, kAxis), 2);
            displace = integerAt("Displace", time, kPerlinDisplace);
            type = clampSelector(integerAt("Type", time, 0), 3);
            // Frequency reaches only the turbulence branch; the other noise types sample q exactly
            // as it is.
            frequency = floatAt("Frequency", time, kFrequency);
            offset = vectorAt("Offset", time, kOrigin);
            s = vectorAt("Scale", time, kOnes);
            return true;
        },
        [&](const Vertex& vertex) {
            // q is taken relative to the offset, and the offset is added back at the end, so a
            // zero displacement returns the vertex exactly where it was.
            Math::Vector3 q = vertex.position - offset;
            float n;
            if (type == 0)
                n = noise.noise1(component(q, axis));
            else if (type == 1)
                n = axis == 0 ? noise.noise2(q.x, q.y) : axis == 1 ? noise.noise2(q.y, q.z) : noise.noise2(q.z, q.y);
            else if (type == 2)
                n = noise.noise3(q.x, q.y, q.z);
            else
                n = noise.turbulence(q.x, q.y, q.z, frequency);
            // Each axis moves by its scale, or else by its normal component
            // times its scale; other bits do nothing.
            const Math::Vector3& normal = vertex.normal;
            // Example: displace 10 sets bits 2 and 8, so y moves by s.y times n and x moves by
            // normal.x times s.x times n. If bit 1 were also set, x would take the plain scale and
            // ignore bit 8.
            if (displace & 1)
                q.x = s.x * n + q.x;
            else if (displace & 8)
                q.x = (normal.x * s.x) * n + q.x;
            if (displace & 2)
                q.y = s.y * n + q.y;
            else if (displace & 16)
                q.y = (normal.y * s.y) * n + q.y;
            if (displace & 4)
                q.z = n * s.z + q.z;
            else if (displace & 32)
                q.z = n * (normal.z * s.z) + q.z;
            return offset + q;
        });
}

} // namespace SG
