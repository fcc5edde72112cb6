/*
 * A mesh deformer that moves each vertex by a sine of its coordinate along "Axis". The movement is
 * faded by rangeFade with the vertex's distance from "Center". It goes in a fixed direction chosen
 * by "Displace", or away from the centre. The setup lambda always returns true, so each apply
 * reevaluates every parameter.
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

constexpr int32_t kWaveDisplace = 7;
constexpr float kWaveAmplitude = 1.0f;
constexpr float kWavelength = 1.0f;

// The displacement direction of "Displace" 0 to 5; 6 is away from the centre.
constexpr Math::Vector3 kDirections[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}};

} // namespace

WaveController::WaveController()
{
    setName("Wave");
    addParameter<Core::IntegerVariable>("Axis", "axis", kAxis)->setFlag1(1);
    addParameter<Core::IntegerVariable>("Displace", "axis", kWaveDisplace)->setFlag1(1);
    addParameter<Core::FloatVariable>("Amplitude", "amplitude", kWaveAmplitude);
    addParameter<Core::FloatVariable>("Wavelength", "wavelength", kWavelength);
    addParameter<Core::FloatVariable>("Phase", "phase", 0.0f);
    addParameter<Core::FloatVariable>("Range", "range", 0.0f);
    addParameter<Core::Vector3Variable>("Center", "position", kOrigin);
}

void WaveController::apply(float time)
{
    Math::Vector3 c;
    int32_t axis = kAxis, displace = kWaveDisplace;
    float amplitude = kWaveAmplitude, k = 1.0f, range = 0.0f, phase = 0.0f;
    deformMesh(
        *this,
        [&] {
            c = vectorAt("Center", time, kOrigin);
            axis = clampSelector(integerAt("Axis", time, kAxis), 2);
            // Values that are not below 6 choose the direction away from the centre.
            displace = clampSelector(integerAt("Displace", time, kWaveDisplace), 6);
            amplitude = floatAt("Amplitude", time, kWaveAmplitude);
            const float wavelength = floatAt("Wavelength", time, kWavelength);
            range = floatAt("Range", time, 0.0f);
            phase = floatAt("Phase", time, 0.0f);
            // A wavelength of 0 gives k 0, so the sine becomes sin(phase) at every vertex and the
            // mesh shifts uniformly before the fade.
            k = wavelength == 0.0f ? 0.0f : 1.0f / wavelength;
            return true;
        },
        [&](const Math::Vector3& v) {
            const Math::Vector3 p = v - c;
            const float r = p.length();
            // For example, with wavelength 2 (k 0.5), a coordinate of 0.5 and phase 0, the sine is
            // sin(π/2) = 1, so w equals the amplitude before the fade.
            const float w = rangeFade(std::sin(component(p, axis) * k * kTwoPi + phase) * amplitude, r, range);
            Math::Vector3 direction = p;
            // Directions 3 to 5 are not unit length. They have length √2, so those choices move
            // vertices √2 times as far.
            if (displace < 6)
                direction = kDirections[displace];
            else
                direction.normalize();
            return c + (p + direction * w);
        });
}

} // namespace SG
