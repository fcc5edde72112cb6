/*
 * A mesh deformer that pushes each vertex along chosen components of its normal. The push is a
 * product of two sines of the vertex's distance from "Center", faded by "Range". The first lambda
 * reads the parameters once per apply and returns false to leave the mesh untouched. The second
 * lambda maps each vertex using the values the first one captured.
 */
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "scene/DeformerFrame.h"
#include "scene/DeformerMath.h"
#include "scene/Deformers.h"

#include <cmath>

namespace SG {

using namespace Deform;

namespace {


// Which normal components (x, y, z) push the vertex in modes 1 to 7.
struct Components {
    bool x, y, z;
};
// Mode 7 selects no components, so vertices are visited but not moved.
constexpr Components kModes[7] = {{false, true, false}, {false, false, true}, {true, true, false},
    {true, false, true}, {false, true, true}, {true, true, true}, {false, false, false}};

} // namespace

SinNormalController::SinNormalController()
{
    setName("SinNormal");
    addParameter<Core::Vector3Variable>("Center", "position", kOrigin);
    addParameter<Core::IntegerVariable>("Axis", "axis", kAxis)->setFlag1(1);
    addParameter<Core::FloatVariable>("Amplitude", "amplitude", 0.0f);
    addParameter<Core::FloatVariable>("Wavelength", "wavelength", 0.0f);
    addParameter<Core::FloatVariable>("Phase", "phase", 0.0f);
    addParameter<Core::FloatVariable>("Range", "range", 0.0f);
}

void SinNormalController::apply(float time)
{
    Components mask{};
    Math::Vector3 c;
    float k = 0.0f, amplitude = 0.0f, phase = 0.0f, range = 0.0f;
    deformMesh(
        *this,
        [&] {
            // Each stop skips the keys after it.
            const int32_t mode = integerAt("Axis", time, kAxis);
            // An "Axis" of 0 or below switches the deformer off.
            if (mode <= 0)
                return false;
            // Modes above 7 are treated as 7. For example, mode 3 gives index 2, which is x and y;
            // mode 12 gives index 6, which selects nothing.
            mask = kModes[(mode > 7 ? 7 : mode) - 1];
            c = vectorAt("Center", time, kOrigin);
            const float wavelength = floatAt("Wavelength", time, 0.0f);
            if (wavelength == 0.0f)
                return false;
            k = 1.0f / wavelength;
            // 1 divided by the wavelength is 0 only for an infinite wavelength.
            if (k == 0.0f)
                return false;
            amplitude = floatAt("Amplitude", time, 0.0f);
            if (amplitude == 0.0f)
                return false;
            phase = floatAt("Phase", time, 0.0f);
            range = floatAt("Range", time, 0.0f);
            return true;
        },
        [&](const Vertex& vertex) {
            const Math::Vector3 p = vertex.position - c;
            const Math::Vector3& n = vertex.normal;
            const Math::Vector3 d{mask.x ? n.x : 0.0f, mask.y ? n.y : 0.0f, mask.z ? n.z : 0.0f};
            const float r = p.length();
            // s1 has half the spatial frequency of s2 and a third of its phase. For example, with
            // k 1, phase 0 and r 1, s1 = sin(π/2) = 1 and s2 = sin(π) = 0, so w is 0.
            const float s1 = std::sin(r * kHalfPi * k + phase / 3.0f);
            const float s2 = std::sin(r * kPi * k + phase);
            const float w = rangeFade(s2 * amplitude * s1, r, range);
            // Only the position comes back; the normal that drove the push is not changed here.
            return c + (p + d * w);
        });
}

} // namespace SG
