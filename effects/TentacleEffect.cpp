/*
 * Draws a chain of quads that bends towards an effector point. prepare reads the shape parameters
 * at time 0, builds the joints and lays them out straight from Position along Direction. update
 * restores that straight pose at or outside the interval and runs solve. solve nudges each joint's
 * angle towards the effector within its limits and carries the change on down the chain. render
 * draws each joint as a quad plus its outline in the draw mode. The joints vector is the state
 * these steps share, and it persists from frame to frame.
 */
#include "effects/TentacleEffect.h"

#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/StringVariable.h"
#include "core/TypeName.h"
#include "core/VectorVariable.h"
#include "effects/CountLimit.h"
#include "effects/DrawMode.h"
#include "effects/EffectValues.h"
#include "effects/Frame2D.h"
#include "render/Renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace EFX {

namespace {

constexpr float kPiOver8 = 0.39269909262657166f;
constexpr float kDegreesPerRadian = 57.295780181884766f;
// A visited joint that turns by more than this carries the rest of the chain along.
constexpr float kCarryThreshold = 1e-6f;

constexpr float kDefaultTentacleLength = 320.0f;
constexpr float kDefaultSpacing = 1.0f;
constexpr float kDefaultStartSize = 16.0f;
constexpr float kDefaultEndSize = 4.0f;
constexpr int32_t kDefaultJoints = 8;
constexpr int32_t kDefaultIterations = 10;
constexpr float kDefaultMaxChange = 0.002f;
constexpr Math::Vector2 kDefaultPosition{0.0f, 240.0f};
constexpr Math::Vector2 kDefaultEffector{320.0f, 240.0f};
constexpr Math::Vector4 kDefaultColor{1.0f, 1.0f, 1.0f, 1.0f};

// Direction (cos angle, -sin angle) and its normal, not normalised.
void turnTo(TentacleJoint& joint)
{
    // Because cos and sin already give unit length up to rounding, the solver skips the
    // normalisation that layoutJoints does.
    joint.direction = {std::cos(joint.angle), -std::sin(joint.angle)};
    joint.normal = {-joint.direction.y, joint.direction.x};
}

// start + length x direction, in that order of operands throughout the
// chain's layout and carries.
Math::Vector2 ahead(Math::Vector2 start, float length, Math::Vector2 direction)
{
    return {start.x + length * direction.x, start.y + length * direction.y};
}

} // namespace

TentacleEffect::TentacleEffect()
{
    notifyOnDrawMode(*this);
    // Most parameters shape the chain: they rebuild it when they change.
    addNameVariable(*this, "Texture", "texture");
    shapesPreparation(*addParameter<Core::FloatVariable>("Length", "total tentacle length", kDefaultTentacleLength));
    shapesPreparation(*addParameter<Core::FloatVariable>("Spacing", "space between each joints", kDefaultSpacing));
    shapesPreparation(*addParameter<Core::FloatVariable>("Start Size", "start quad size", kDefaultStartSize));
    shapesPreparation(*addParameter<Core::FloatVariable>("End Size", "end quad size", kDefaultEndSize));
    shapesPreparation(*addParameter<Core::FloatVariable>("Width", "quad width", 1.0f));
    shapesPreparation(*addParameter<Core::FloatVariable>("Height", "quad height", 1.0f));
    shapesPreparation(*addParameter<Core::IntegerVariable>("Num. Joints", "number of joints", kDefaultJoints));
    // Iterations, Max. Change, Effector and Color are read in update or render, so changing them
    // does not rebuild the chain.
    addParameter<Core::IntegerVariable>("Num. Iterations", "number of IK iterations", kDefaultIterations)->setFlag1(1);
    shapesPreparation(*addParameter<Core::FloatVariable>("Direction", "initial direction", 0.0f));
    addParameter<Core::FloatVariable>("Max. Change", "max change per iteration", kDefaultMaxChange)->setFlag1(1);
    shapesPreparation(*addParameter<Core::FloatVariable>("Min. Angle", "min. joint angle", -kPiOver8));
    shapesPreparation(*addParameter<Core::FloatVariable>("Max. Angle", "max. joint angle", kPiOver8));
    shapesPreparation(*addParameter<Core::Vector2Variable>("Position", "position", kDefaultPosition));
    addParameter<Core::Vector2Variable>("Effector", "position", kDefaultEffector);
    addParameter<Core::Vector4Variable>("Color", "RGBA color", kDefaultColor);
}

void TentacleEffect::prepare()
{
    prepareDrawMode();
    // A missing texture does not stop the chain: it is drawn untextured.
    texture = textureNamedBy(*this, "Texture");
    // Read in this order, "Spacing" too although nothing uses it: a random
    // function on a variable draws from the one generator at each read.
    const int32_t count = valueAt(*this, "Num. Joints", 0.0f, kDefaultJoints).value;
    const float length = valueAt(*this, "Length", 0.0f, kDefaultTentacleLength).value;
    valueAt(*this, "Spacing", 0.0f, kDefaultSpacing);
    const float startSize = valueAt(*this, "Start Size", 0.0f, kDefaultStartSize).value;
    const float endSize = valueAt(*this, "End Size", 0.0f, kDefaultEndSize).value;
    limits.lower = valueAt(*this, "Min. Angle", 0.0f, -kPiOver8).value;
    limits.upper = valueAt(*this, "Max. Angle", 0.0f, kPiOver8).value;
    const float width = valueAt(*this, "Width", 0.0f, 1.0f).value;
    const float height = valueAt(*this, "Height", 0.0f, 1.0f).value;
    const auto position = valueAt(*this, "Position", 0.0f, kDefaultPosition);
    const float direction = valueAt(*this, "Direction", 0.0f, 0.0f).value;

    // Swapping with an empty vector releases the old storage, not just the elements. A count of 0
    // or less leaves the chain empty, and update and render then do nothing.
    std::vector<TentacleJoint>().swap(joints);
    if (count <= 0)
        return;
    // The count is checked against kJointLimit before any storage is reserved.
    checkItemCount(Core::typeName<TentacleEffect>(), *this, "Num. Joints", std::to_string(count), count, kJointLimit);
    joints.reserve(static_cast<size_t>(count));
    const float n = static_cast<float>(count);
    for (int32_t i = 0; i < count; ++i) {
        // From Start Size at the root towards End Size, which the tip never reaches.
        const float size = startSize + static_cast<float>(i) / n * (endSize - startSize);
        TentacleJoint joint;
        joint.quadWidth = size * width;
        joint.quadHeight = size * height;
        // Each segment gets an equal share of Length; with the defaults, 320 over 8 joints is 40.
        joint.segmentLength = length / n;
        joints.push_back(joint);
    }
    layoutJoints(0, {position.x, position.y}, direction);
}

void TentacleEffect::unprepare()
{
    texture.reset();
    std::vector<TentacleJoint>().swap(joints);
}

// Lays out the joints from `first` onward in a straight line. Each joint starts where the previous
// segment ends, all take the same angle, and each joint's limits are centred on that angle.
void TentacleEffect::layoutJoints(size_t first, Math::Vector2 start, float angle)
{
    for (size_t k = first; k < joints.size(); ++k) {
        TentacleJoint& joint = joints[k];
        joint.position = start;
        joint.angle = angle;
        // Limits are absolute angles, so the allowed range moves with the layout angle; with the
        // default limits at angle 0, the range is about ±0.39 radians.
        joint.upperLimit = angle + limits.upper;
        joint.lowerLimit = angle + limits.lower;
        // The sine is negated so that, on the y-down screen, a positive angle points upward.
        joint.direction = {std::cos(angle), -std::sin(angle)};
        joint.direction.normalize();
        joint.normal = {-joint.direction.y, joint.direction.x};
        joint.normal.normalize();
        start = ahead(start, joint.segmentLength, joint.direction);
    }
}

// Each round visits the joints from next-to-tip back to the root. Each visited joint turns towards
// the effector by at most maxChange and stays within its own limits. Any real turn is added to
// every joint beyond it. Once a round ends, directions are recomputed and the positions outward
// from the lowest carrying joint are rebuilt.
void TentacleEffect::solve(std::vector<TentacleJoint>& joints, Math::Vector2 effector, int iterations, float maxChange,
    JointLimits limits)
{
    const size_t n = joints.size();
    if (n < 2)
        return; // the tip alone is never visited
    for (int round = 0; round < iterations; ++round) {
        size_t lastCarry = n; // the lowest joint that carried the rest along, n for none
        // k runs from n - 2 down to 0; the post-decrement in the condition skips the tip and stops
        // after the root.
        for (size_t k = n - 1; k-- > 0;) {
            TentacleJoint& joint = joints[k];
            // Signed distance of the effector from the joint's axis.
            const float d = joint.normal.x * (joint.position.x - effector.x) +
                            joint.normal.y * (joint.position.y - effector.y);
            // The step grows with the distance but is clamped to ±maxChange. With maxChange 0.002,
            // d = 0.5 gives 0.001, while d = 10 gives 0.02, which is clamped to 0.002.
            float step = d * maxChange;
            if (step < -maxChange)
                step = -maxChange;
            else if (step > maxChange)
                step = maxChange;
            float angle = joint.angle + step;
            // The clamp can cancel the step, leaving a change of 0 that carries nothing.
            if (angle < joint.lowerLimit)
                angle = joint.lowerLimit;
            else if (angle > joint.upperLimit)
                angle = joint.upperLimit;
            const float change = angle - joint.angle;
            joint.angle = angle;
            if (std::fabs(change) > kCarryThreshold) {
                // Joints beyond k turn by the same amount, so the outer chain keeps its shape
                // relative to k; their positions are rebuilt once the round ends.
                for (size_t m = k + 1; m < n; ++m)
                    joints[m].angle = joints[m].angle + change;
                // Because k falls, lastCarry ends as the lowest joint that carried.
                lastCarry = k;
            }
        }
        // Every visited joint took a new direction; the tip did when carried.
        const size_t turned = lastCarry < n ? n : n - 1;
        for (size_t m = 0; m < turned; ++m)
            turnTo(joints[m]);
        // When no joint turned by more than the threshold, positions and limits stay as they were.
        if (lastCarry == n)
            continue;
        // The joints up to lastCarry keep their positions; each later one is placed from its
        // predecessor's new direction. Its limits are recentred on its new angle, so the allowed
        // range drifts with the carried pose.
        for (size_t m = lastCarry + 1; m < n; ++m) {
            const TentacleJoint& before = joints[m - 1];
            TentacleJoint& joint = joints[m];
            joint.position = ahead(before.position, before.segmentLength, before.direction);
            joint.lowerLimit = joint.angle + limits.lower;
            joint.upperLimit = joint.angle + limits.upper;
        }
    }
}

void TentacleEffect::update(float time)
{
    if (joints.empty())
        return;
    const auto effector = valueAt(*this, "Effector", time, kDefaultEffector);
    const auto position = valueAt(*this, "Position", time, kDefaultPosition);
    // Direction is read at time 0 as in prepare, so the reset pose matches the prepared one while
    // Position follows the time.
    const float direction = valueAt(*this, "Direction", 0.0f, 0.0f).value;
    // At and beyond the interval's edges the chain is straight again; within
    // it the pose carries over from the previous update.
    if (time <= getInterval().getStart() || time >= getInterval().getEnd())
        layoutJoints(0, {position.x, position.y}, direction);
    const int32_t iterations = valueAt(*this, "Num. Iterations", 0.0f, kDefaultIterations).value;
    const float maxChange = valueAt(*this, "Max. Change", 0.0f, kDefaultMaxChange).value;
    // Zero or negative iterations leave the pose unsolved; larger counts are capped at
    // kSolverIterationLimit.
    if (iterations <= 0)
        return;
    solve(joints, {effector.x, effector.y}, std::min(iterations, kSolverIterationLimit), maxChange, limits);
}

void TentacleEffect::render(Rend::Renderer* renderer, float time)
{
    if (joints.empty())
        return;
    const auto color = valueAt(*this, "Color", time, kDefaultColor);
    const GLfloat rgba[4] = {color.x, color.y, color.z, color.w};

    const Frame2D frame = Frame2D::screenYDown();
    if (texture) {
        renderer->bindTexture(0, texture);
        // Clamping keeps texels from one edge of the texture from wrapping onto the opposite side
        // of a quad.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        setUpTexture({});
    }
    // The width and smoothing serve the outlines; both are set back to GL defaults after drawing.
    glLineWidth(2.0f);
    glEnable(GL_LINE_SMOOTH);
    drawInMode(getDrawMode(), [&] {
        // The colour is set inside the callback, so it is current for whatever drawing drawInMode
        // does.
        glColor4fv(rgba);
        drawJoints();
    });
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
    if (texture)
        renderer->unbindTexture(0, texture);
}

void TentacleEffect::drawJoints() const
{
    for (const TentacleJoint& joint : joints) {
        glPushMatrix();
        glTranslatef(joint.position.x, joint.position.y, 0.0f);
        // The angle is negated and converted to degrees to match the y-down directions used in
        // layout and in solve.
        glRotatef(-joint.angle * kDegreesPerRadian, 0.0f, 0.0f, 1.0f);
        const float w = joint.quadWidth;
        // The quad spans w along the joint's axis and h on either side of it.
        const float h = joint.quadHeight / 2.0f;
        // s runs along the joint, 0 at its start; the outline repeats the quad.
        for (GLenum primitive : {GL_QUADS, GL_LINE_LOOP}) {
            glBegin(primitive);
            glTexCoord2f(1.0f, 1.0f);
            glVertex2f(w, h);
            glTexCoord2f(0.0f, 1.0f);
            glVertex2f(0.0f, h);
            glTexCoord2f(0.0f, 0.0f);
            glVertex2f(0.0f, -h);
            glTexCoord2f(1.0f, 0.0f);
            glVertex2f(w, -h);
            glEnd();
        }
        glPopMatrix();
    }
}

} // namespace EFX
