#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "math/Vector2.h"
#include "render/Texture.h"

#include <cstddef>
#include <vector>

namespace EFX {

// One joint of the tentacle, in the 640 x 480 virtual screen (y down). The
// joints of a chain follow one another from the root (the base) to the tip.
struct TentacleJoint {
    Math::Vector2 position;  // start of the joint
    Math::Vector2 direction; // (cos angle, -sin angle)
    Math::Vector2 normal;    // (-direction.y, direction.x)
    float angle = 0.0f;      // radians; 0 along +x, positive turns up the screen
    float lowerLimit = 0.0f;
    float upperLimit = 0.0f;
    float quadWidth = 0.0f;  // along the direction
    float quadHeight = 0.0f; // across it
    float segmentLength = 0.0f;
};

// The angle offsets that form a joint's limits about its angle.
struct JointLimits {
    float lower = 0.0f;
    float upper = 0.0f;
};

// A chain of textured joints whose base stays where the last layout put it
// while every update turns its joints, a bounded step per iteration, towards
// an animated target, the effector. The pose carries over from frame to
// frame, so the motion follows the frame rate.
class TentacleEffect : public Effect {
public:
    TentacleEffect();

    // Builds a straight chain, replacing an earlier one.
    void prepare() override;
    void unprepare() override;
    void update(float time) override;
    void render(Rend::Renderer* renderer, float time) override;

    // Lays the chain out straight from joint `first` on: from `start` at
    // `angle`, each joint's limits centred on it.
    void layoutJoints(size_t first, Math::Vector2 start, float angle);
    // The quads and outlines of the whole chain, each in its joint's frame.
    void drawJoints() const;

    // `iterations` rounds of the chain's inverse-kinematics step towards the
    // effector. Each round visits the joints from the one before the tip back
    // to the root; a visited joint turns by its distance from the effector
    // times `maxChange`, at most `maxChange`, within its limits, and when it
    // turns by more than 1e-6 the joints after it turn with it, their limits
    // re-centred by `limits`. Trigonometry is linear in the chain's length
    // per round: within a round a visit reads only its joint's state from
    // before the round, and the last carry decides the positions and limits
    // of the joints after it, so those are computed once per round; the angle
    // additions are made one by one in visiting order.
    static void solve(std::vector<TentacleJoint>& joints, Math::Vector2 effector, int iterations, float maxChange,
        JointLimits limits);

    const std::vector<TentacleJoint>& getJoints() const { return joints; }
    JointLimits getLimits() const { return limits; }

private:
    Core::Ref<Rend::Texture> texture;
    std::vector<TentacleJoint> joints;
    // "Min. Angle" and "Max. Angle" at time 0.
    JointLimits limits;
};

} // namespace EFX
