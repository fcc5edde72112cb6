/*
 * A mesh deformer that moves each vertex along the chosen axis by a sine wave of its distance from
 * "Center". The wave travels with time, falls off by "Decay" and is scaled by "Flex". The
 * amplitude blends from "Amplitude 1" on the axis to "Amplitude 2" across it. The setup lambda
 * always returns true, so every apply reevaluates all the parameters.
 */
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/VectorVariable.h"
#include "scene/DeformerFrame.h"
#include "scene/DeformerMath.h"
#include "scene/Deformers.h"

#include <algorithm>
#include <cmath>

namespace SG {

using namespace Deform;

namespace {

constexpr float kSinAmplitude = 1.0f;
constexpr float kWave = 1.0f;

} // namespace

SinWaveController::SinWaveController()
{
    setName("SinWave");
    addParameter<Core::IntegerVariable>("Axis", "axis", kAxis)->setFlag1(1);
    addParameter<Core::FloatVariable>("Amplitude 1", "amplitude", kSinAmplitude);
    addParameter<Core::FloatVariable>("Amplitude 2", "amplitude", kSinAmplitude);
    addParameter<Core::FloatVariable>("Wave", "wavelength", kWave);
    addParameter<Core::FloatVariable>("Phase", "phase", 0.0f);
    addParameter<Core::FloatVariable>("Decay", "decay", 0.0f);
    addParameter<Core::FloatVariable>("Flex", "flex", 0.0f);
    addParameter<Core::Vector3Variable>("Center", "position", kOrigin);
}

void SinWaveController::apply(float time)
{
    int32_t axis = kAxis;
    float onAxis = kSinAmplitude, across = kSinAmplitude, spacing = 1.0f, phase = 0.0f, decay = 0.0f, flex = 0.0f;
    Math::Vector3 c;
    deformMesh(
        *this,
        [&] {
            axis = clampSelector(integerAt("Axis", time, kAxis), 2);
            onAxis = floatAt("Amplitude 1", time, kSinAmplitude);
            across = floatAt("Amplitude 2", time, kSinAmplitude);
            const float wave = floatAt("Wave", time, kWave);
            phase = floatAt("Phase", time, 0.0f);
            decay = floatAt("Decay", time, 0.0f);
            flex = floatAt("Flex", time, 0.0f);
            c = vectorAt("Center", time, kOrigin);
            // The distance between crests; "Wave" 0 gives a very fine ripple.
            const float k = wave == 0.0f ? 0.0f : 1.0f / wave;
            // A larger "Wave" gives closer crests. For example, Wave 2 gives k 0.5, and the sine
            // then repeats every 0.5 of distance.
            spacing = k == 0.0f ? 0.000001f : k;
            return true;
        },
        [&](const Math::Vector3& v) {
            Math::Vector3 p = v - c;
            const float r = p.length();
            float amplitude = onAxis;
            // With equal amplitudes the angle work is skipped, and even the centre keeps the full
            // amplitude.
            if (onAxis != across) {
                // When the amplitudes differ, a vertex exactly at the centre gets amplitude 0.
                if (r == 0.0f) {
                    amplitude = 0.0f;
                } else {
                    // 0 on the axis, 1 across it. Rounding can take the
                    // quotient just past 1 on the axis.
                    float theta = std::acos(std::clamp(component(p, axis) / r, -1.0f, 1.0f)) / kPi;
                    // The fold makes both directions along the axis count as on-axis. For example,
                    // 0.75 becomes 0.25.
                    if (theta > 0.5f)
                        theta = 1.0f - theta;
                    const float u = 2.0f * theta;
                    // For example, a vertex 45 degrees off the axis gives theta 0.25 and u 0.5, so
                    // it gets the mean of the two amplitudes.
                    amplitude = (1.0f - u) * onAxis + u * across;
                }
            }
            // Time is added in radians after the scaling by 2π, so with phase 0 the pattern shifts
            // one full wave every 2π seconds.
            const float s = std::sin((r / spacing + phase) * kTwoPi + time);
            const float w = std::exp(-decay * std::fabs(r)) * (s * amplitude);
            // Only the axis component moves. "Flex" at its default of 0 leaves the mesh unchanged,
            // and "Decay" 0 means no fall-off.
            component(p, axis) += w * flex;
            return c + p;
        });
}

} // namespace SG
