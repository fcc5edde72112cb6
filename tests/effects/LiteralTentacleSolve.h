#pragma once
// The tentacle's inverse-kinematics step written out literally: every visit
// that turns a joint by more than 1e-6 carries each later joint along at
// once, with a new sine and cosine for each. The effect's own solve must give
// the same joints bit for bit; the benchmark times the two against each other.
#include "effects/TentacleEffect.h"

#include <cmath>
#include <vector>

namespace TestSupport {

inline void literalTentacleSolve(std::vector<EFX::TentacleJoint>& joints, Math::Vector2 effector, int iterations,
    float maxChange, EFX::JointLimits limits)
{
    const int n = static_cast<int>(joints.size());
    for (int round = 0; round < iterations; ++round) {
        for (int k = n - 2; k >= 0; --k) {
            EFX::TentacleJoint& j = joints[k];
            const Math::Vector2 offset = j.position - effector;
            const float d = j.normal.x * offset.x + j.normal.y * offset.y;
            float c = d * maxChange;
            if (c < -maxChange)
                c = -maxChange;
            else if (c > maxChange)
                c = maxChange;
            float a = j.angle + c;
            if (a < j.lowerLimit)
                a = j.lowerLimit;
            else if (a > j.upperLimit)
                a = j.upperLimit;
            const float change = a - j.angle;
            j.angle = a;
            j.direction = {std::cos(a), -std::sin(a)};
            j.normal = {-j.direction.y, j.direction.x};
            if (!(std::fabs(change) > 1e-6f))
                continue;
            for (int m = k + 1; m < n; ++m) {
                const EFX::TentacleJoint& p = joints[m - 1];
                EFX::TentacleJoint& q = joints[m];
                q.position = {p.position.x + p.segmentLength * p.direction.x,
                    p.position.y + p.segmentLength * p.direction.y};
                q.angle = q.angle + change;
                q.lowerLimit = q.angle + limits.lower;
                q.upperLimit = q.angle + limits.upper;
                q.direction = {std::cos(q.angle), -std::sin(q.angle)};
                q.normal = {-q.direction.y, q.direction.x};
            }
        }
    }
}

} // namespace TestSupport
