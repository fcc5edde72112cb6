// Inverse kinematics: single translation and rotation steps against their
// rule, and one solver frame against an independent run of its loop.
#include "SceneFixture.h"
#include "math/Matrix4.h"
#include "scene/Group.h"
#include "scene/IKController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

using Vec = Math::Vector3;

class IKTest : public SceneTest::SceneFixture {};

// A named Group at the given local position.
Core::Ref<SG::Group> group(const std::string& name, const Vec& position = {})
{
    Core::Ref<SG::Group> node(new SG::Group);
    node->setName(name);
    node->setPosition(position);
    return node;
}

// Binds one target, one effector and a weight into a goal.
Core::Ref<SG::IKGoal> goal(const Core::Ref<SG::Node>& target, const Core::Ref<SG::Node>& effector, float weight)
{
    Core::Ref<SG::IKGoal> g(new SG::IKGoal);
    g->setTarget(target);
    g->setEffector(effector);
    g->setWeight(weight);
    return g;
}

// A driven node "arm" at the origin with a joint and an effector "hand"
// below it, and targets under the root.
struct Arm {
    // root sits at the origin, so a target's world position equals its local one.
    Core::Ref<SG::Group> root = group("root");
    Core::Ref<SG::Group> arm = group("arm");
    // The joint is a child of arm, and arm is the node the joint's steps move.
    Core::Ref<SG::IKJoint> joint{new SG::IKJoint};
    Core::Ref<SG::Group> hand;

    // hand hangs under arm, so every translation of arm moves hand's world position by the same
    // amount.
    explicit Arm(const Vec& handAt) : hand(group("hand", handAt))
    {
        root->addChild(arm);
        arm->addChild(joint);
        arm->addChild(hand);
    }
    // Targets go under root, outside the arm, so moving arm leaves them in place.
    Core::Ref<SG::Node> target(const Vec& at)
    {
        auto t = group("target", at);
        root->addChild(t);
        return t;
    }
    // Rebuilds every world transform from the root. Steps read world positions, so this must run
    // after the rig is built and before any step.
    void walk() { root->updateAll(0.0f); }
};

// Leaves only the given axis enabled; limits and factor are set alike on all three axes.
void setFreedom(SG::IKJoint::Freedom& f, int axis, float minimum, float maximum, float factor)
{
    f.enabled = {};
    f.enabled[axis] = 1;
    f.minimum = {minimum, minimum, minimum};
    f.maximum = {maximum, maximum, maximum};
    f.stepFactor = {factor, factor, factor};
}

TEST_F(IKTest, TranslationSteps)
{
    const struct {
        const char* what;
        std::vector<std::pair<Vec, float>> targets; // position, weight
        float minimum, maximum, factor;
        std::optional<float> errorIn; // the goals' distance when absent
        bool taken;
        float x;     // the arm's position afterwards
        float error; // the error afterwards
    } cases[] = {
        {"whole step", {{{2, 0, 0}, 1}}, -10, 10, 1, {}, true, 2, 0},
        {"factor above 1 takes the whole step", {{{2, 0, 0}, 1}}, -10, 10, 3, {}, true, 2, 0},
        {"factor 0.5 halves it", {{{2, 0, 0}, 1}}, -10, 10, 0.5f, {}, true, 1, 1},
        {"clamped to the minimum", {{{-3, 0, 0}, 1}}, -0.5f, 10, 1, {}, true, -0.5f, 6.25f},
        {"clamped to the maximum", {{{3, 1, 0}, 1}}, -10, 1, 1, {}, true, 1, 5},
        {"weighted mean", {{{3, 0, 0}, 1}, {{0, 0, 0}, 2}}, -10, 10, 1, {}, true, 1, 5},
        {"no lower error: rejected", {{{2, 0, 0}, 1}}, -10, 10, 0.5f, 0.5f, false, 0, 0.5f},
        {"all weights 0", {{{2, 0, 0}, 0}, {{4, 0, 0}, 0}}, -10, 10, 1, {}, false, 0, 20},
        {"opposite goals of equal weight", {{{2, 0, 0}, 1}, {{-2, 0, 0}, 1}}, -10, 10, 1, {}, false, 0, 8},
    };
    // Worked numbers: the hand starts at 0, and a target at 2 gives error 4. A whole step moves
    // arm to 2 for error 0, factor 0.5 moves it to 1 for error 1, and a factor above 1 is not
    // applied. A minimum of -0.5 against target -3 leaves (−3 + 0.5)² = 6.25. Targets 3 (weight 1)
    // and 0 (weight 2) give the weighted step (3 + 0) / 3 = 1 and error 2² + 1² = 5, so weights
    // shape the step but not the error.
    for (const auto& c : cases) {
        Arm rig(Vec{});
        setFreedom(rig.joint->getTranslation(), 0, c.minimum, c.maximum, c.factor);
        SG::IKJoint::Goals goals;
        for (const auto& [at, weight] : c.targets)
            goals.push_back(goal(rig.target(at), rig.hand, weight));
        rig.walk();
        // The error is the unweighted sum of squared goal distances, measured after walk.
        float error = 0.0f;
        for (const auto& g : goals)
            error += g->getDistanceSquared();
        // Replaces the measured error with a lower value, which the step's predicted error must
        // then beat.
        if (c.errorIn)
            error = *c.errorIn;
        // translateStep returns whether the step was taken and writes the new error into error. A
        // refused step leaves both pose and error as they were: zero weights and equal opposite
        // goals give no lower error.
        EXPECT_EQ(rig.joint->translateStep(0, goals, error), c.taken) << c.what;
        EXPECT_FLOAT_EQ(rig.arm->getPosition().x, c.x) << c.what;
        EXPECT_FLOAT_EQ(error, c.error) << c.what;
    }
}

// A joint under no scene node is skipped on every axis: it moves nothing
// and its axes are the unit axes.
TEST_F(IKTest, JointWithoutSceneParentIsSkipped)
{
    // A PlainNode parent is not a scene node for the joint, and orphan has no parent at all.
    Core::Ref<SceneTest::PlainNode> plain(new SceneTest::PlainNode);
    Core::Ref<SG::IKJoint> underPlain(new SG::IKJoint);
    plain->addChild(underPlain);
    Core::Ref<SG::IKJoint> orphan(new SG::IKJoint);
    auto target = group("target", {1, 1, 1});
    auto hand = group("hand");
    // The target's transform is updated on its own, with no tree walk.
    target->updateTransform();
    const SG::IKJoint::Goals goals{goal(target, hand, 1)};
    for (SG::IKJoint* joint : {underPlain.get(), orphan.get()})
        for (int i = 0; i < 3; ++i) {
            float error = 3.0f;
            EXPECT_FALSE(joint->translateStep(i, goals, error));
            EXPECT_FALSE(joint->rotateStep(i, goals, error));
            // A skipped step keeps the caller's error unchanged.
            EXPECT_EQ(error, 3.0f);
            const Vec axis = joint->getAxis(i);
            // The axis is the unit vector of index i: its components sum to 1, with the 1 at i.
            EXPECT_EQ(axis.x + axis.y + axis.z, 1.0f);
            EXPECT_EQ(axis[i], 1.0f);
        }
}

// The turn's angle from the two sums, worked out here with the identities
// (A x e) . t = det(A, e, t) and -(A x (A x e)) . t = (e - A (A . e)) . t,
// and the predicted error from Rodrigues' rotation of each effector.
TEST_F(IKTest, RotationStepFollowsTheTwoSums)
{
    Arm rig({1.5f, 0.25f, -0.5f});
    rig.arm->setPosition({0.5f, -1.0f, 2.0f});
    // A nonzero rotation makes the joint's axes differ from the world axes.
    rig.arm->setRotation({0.3f, -0.2f, 0.1f});
    // A second effector, with weight 0.5, so both sums take unequal contributions.
    auto extra = group("tip", {-0.5f, 1.0f, 0.75f});
    rig.arm->addChild(extra);
    const SG::IKJoint::Goals goals{
        goal(rig.target({2.0f, 1.0f, 1.5f}), rig.hand, 1.0f), goal(rig.target({-1.0f, 0.5f, 3.0f}), extra, 0.5f)};
    rig.walk();

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Enables rotation on axis i only, for this round.
        setFreedom(rig.joint->getRotation(), i, -10, 10, 1);
        const Vec r = rig.arm->getWorldRotation();
        // Axis i is expected as row i of the rotation built from the negated world angles.
        const Math::Matrix4 m = Math::Matrix4::rotationYXZ(-r.x, -r.y, -r.z);
        const Vec A = rig.joint->getAxis(i);
        EXPECT_EQ(A.x, m.at(i, 0));
        EXPECT_EQ(A.y, m.at(i, 1));
        EXPECT_EQ(A.z, m.at(i, 2));

        // Q is the pivot: effectors and targets are taken relative to the arm's world position.
        const Vec Q = rig.arm->getWorldPosition();
        double S = 0.0, K = 0.0;
        for (const auto& g : goals) {
            const Vec e = g->getEffectorPosition() - Q;
            const Vec t = g->getTargetPosition() - Q;
            // det(A, e, t) = A · (e × t), which equals (A × e) · t.
            const double det = A.x * (double(e.y) * t.z - double(e.z) * t.y) -
                A.y * (double(e.x) * t.z - double(e.z) * t.x) + A.z * (double(e.x) * t.y - double(e.y) * t.x);
            const double along = A.dot(e);
            // (e − A (A · e)) · t: the part of e off the axis, dotted with the target.
            const double perpendicular = (e.x - A.x * along) * t.x + (e.y - A.y * along) * t.y + (e.z - A.z * along) * t.z;
            S += g->getWeight() * det;
            K += g->getWeight() * perpendicular;
        }
        // Per goal, t · Rθ(e) = (A · e)(A · t) + cos θ times the perpendicular term + sin θ times
        // det. The weighted sum is therefore a constant + K cos θ + S sin θ, which peaks at θ =
        // atan2(S, K).
        const double angle = std::atan2(S, K);
        double predicted = 0.0;
        for (const auto& g : goals) {
            const Vec e = g->getEffectorPosition() - Q;
            const Vec axe = A.cross(e);
            const double c = std::cos(angle), s = std::sin(angle), along = A.dot(e);
            // Rodrigues' formula: e cos θ + (A × e) sin θ + A (A · e)(1 − cos θ).
            const double turned[3] = {e.x * c + axe.x * s + A.x * along * (1 - c),
                e.y * c + axe.y * s + A.y * along * (1 - c), e.z * c + axe.z * s + A.z * along * (1 - c)};
            const Vec t = g->getTargetPosition() - Q;
            // The prediction sums squared distances unweighted, as translation errors do.
            predicted += (t.x - turned[0]) * (t.x - turned[0]) + (t.y - turned[1]) * (t.y - turned[1]) +
                (t.z - turned[2]) * (t.z - turned[2]);
        }
        const Vec before = rig.arm->getRotation();
        const float componentBefore = before[i];

        // An error already below the prediction keeps the pose.
        float error = static_cast<float>(predicted) * 0.999f;
        EXPECT_FALSE(rig.joint->rotateStep(i, goals, error));
        EXPECT_EQ(rig.arm->getRotation().x, before.x);
        EXPECT_EQ(rig.arm->getRotation().y, before.y);
        EXPECT_EQ(rig.arm->getRotation().z, before.z);

        // A large error makes the step acceptable; rotation component i must then grow by the
        // angle, and error must become the prediction.
        error = 1000.0f;
        ASSERT_TRUE(rig.joint->rotateStep(i, goals, error));
        const Vec after = rig.arm->getRotation();
        EXPECT_NEAR(after[i] - componentBefore, angle, 1e-5);
        EXPECT_NEAR(error, predicted, 1e-4);
        // Restores the pose so that each axis starts from the same rotation.
        rig.arm->setRotation(before);
    }
}

// One solver frame of a translation chain against the loop run here: after
// an accepted step at joint j only the driven nodes of joints j to the last
// are rebuilt, each from its parent's world position as it stands.
TEST_F(IKTest, SolverFrameFollowsTheLoop)
{
    struct JointSpec {
        Vec position;
        std::array<uint8_t, 3> enabled;
        float minimum, maximum, factor;
    };
    const struct {
        const char* what;
        std::vector<JointSpec> joints;
        Vec target;
        bool lastIsEffector; // else a hand below the last driven node
    } cases[] = {
        {"reachable", {{{0, 0, 0}, {1, 0, 0}, -10, 10, 1}, {{0, 1, 0}, {0, 1, 0}, -10, 10, 1}}, {2, 3, 0}, false},
        {"unreachable stops at the limits",
            {{{0, 0, 0}, {1, 0, 0}, -1, 1, 1}, {{0, 1, 0}, {0, 1, 1}, -0.5f, 0.5f, 1}}, {5, 3, -4}, false},
        {"three joints, halved steps",
            {{{1, 0, 0}, {1, 1, 0}, -3, 3, 0.5f}, {{0, 1, 0}, {0, 1, 1}, -2, 2, 0.75f}, {{0, 0, 1}, {1, 0, 1}, -1, 4, 1}},
            {-2, 4, 3}, false},
        {"the effector is the last driven node",
            {{{0, 0, 0}, {1, 0, 0}, -10, 10, 1}, {{0, 1, 0}, {1, 1, 0}, -10, 10, 0.5f}}, {2, 3, 0}, true},
    };
    // The hand's offset below the last driven node, used when the hand is not itself the effector.
    const Vec handOffset{0.5f, 0.25f, 0.0f};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The tree: root, then each driven node below the previous one.
        auto root = group("root");
        auto target = group("target", c.target);
        root->addChild(target);
        // parent starts at root and moves down the chain, so each driven node is a child of the
        // one before.
        Core::Ref<SG::Node> parent = root;
        std::vector<Core::Ref<SG::Group>> driven;
        Core::Ref<SG::IKController> controller(new SG::IKController);
        for (const JointSpec& spec : c.joints) {
            auto node = group("driven", spec.position);
            Core::Ref<SG::IKJoint> joint(new SG::IKJoint);
            SG::IKJoint::Freedom& f = joint->getTranslation();
            f.enabled = spec.enabled;
            f.minimum = {spec.minimum, spec.minimum, spec.minimum};
            f.maximum = {spec.maximum, spec.maximum, spec.maximum};
            f.stepFactor = {spec.factor, spec.factor, spec.factor};
            node->addChild(joint);
            parent->addChild(node);
            // Joints are added in chain order, root end first; the loop below visits them in the
            // same order.
            controller->addJoint(joint);
            driven.push_back(node);
            parent = node;
        }
        Core::Ref<SG::Node> effector = driven.back();
        if (!c.lastIsEffector) {
            effector = group("hand", handOffset);
            parent->addChild(effector);
        }
        controller->addGoal(goal(target, effector, 1.0f));
        // World transforms must exist before the controller's frame.
        root->updateAll(0.0f);

        // The loop, on world positions as last rebuilt.
        const size_t n = c.joints.size();
        // local mirrors each driven node's position, and world is rebuilt from it.
        std::vector<Vec> local, world(n);
        for (const JointSpec& spec : c.joints)
            local.push_back(spec.position);
        // With no rotations and root at the origin, world[k] = world[k − 1] + local[k].
        const auto rebuild = [&](size_t k) { world[k] = (k ? world[k - 1] : Vec{}) + local[k]; };
        for (size_t k = 0; k < n; ++k)
            rebuild(k);
        Vec hand = c.lastIsEffector ? world.back() : world.back() + handOffset;
        const auto distance2 = [](const Vec& a, const Vec& b) { return (a - b).dot(a - b); };
        float error = distance2(hand, c.target);
        // 128 passes over every joint and axis; the controller's single frame must end on the same
        // positions.
        for (int pass = 0; pass < 128; ++pass)
            for (size_t j = 0; j < n; ++j)
                for (int i = 0; i < 3; ++i) {
                    const JointSpec& spec = c.joints[j];
                    if (!spec.enabled[i])
                        continue;
                    Vec want = c.target - hand;
                    // The step on axis i is the remaining gap to the target, scaled only for
                    // factors below 1; for example, a gap of 2 at factor 0.75 steps 1.5.
                    float step = want[i];
                    if (spec.factor < 1.0f)
                        step *= spec.factor;
                    float& p = local[j][i];
                    // The clamp is on the local position: with p = 0.8, step 1 and maximum 1, the
                    // node moves to 1, a change of 0.2.
                    const float moved = std::clamp(p + step, spec.minimum, spec.maximum);
                    Vec predictedHand = hand;
                    // Every driven node is an ancestor of the effector, so the hand moves by the
                    // same change as the node.
                    predictedHand[i] += moved - p;
                    const float predicted = distance2(predictedHand, c.target);
                    // Steps that do not lower the error leave the position untouched.
                    if (predicted < error) {
                        error = predicted;
                        p = moved;
                        // Only node j and the nodes after it are rebuilt.
                        for (size_t k = j; k < n; ++k)
                            rebuild(k);
                        // Only when the effector is itself the last driven node does its rebuilt
                        // position feed the next prediction.
                        if (c.lastIsEffector)
                            hand = world.back();
                    }
                }

        // One controller frame at time 0 must reproduce the loop's local and world positions.
        controller->update(0.0f);
        for (size_t k = 0; k < n; ++k) {
            EXPECT_NEAR(driven[k]->getPosition().x, local[k].x, 1e-5f) << k;
            EXPECT_NEAR(driven[k]->getPosition().y, local[k].y, 1e-5f) << k;
            EXPECT_NEAR(driven[k]->getPosition().z, local[k].z, 1e-5f) << k;
            EXPECT_NEAR(driven[k]->getWorldPosition().x, world[k].x, 1e-5f) << k;
            EXPECT_NEAR(driven[k]->getWorldPosition().y, world[k].y, 1e-5f) << k;
            EXPECT_NEAR(driven[k]->getWorldPosition().z, world[k].z, 1e-5f) << k;
        }
        // Guards against both sides standing still and agreeing trivially.
        EXPECT_NE(driven[0]->getPosition().x, c.joints[0].position.x) << "the chain moved";
    }
}

// A joint that no record filled lets nothing change, and the controller
// binds each joint and goal once.
TEST_F(IKTest, UnreadJointNeverMoves)
{
    Arm rig({1, 0, 0});
    // A default joint has every axis disabled.
    EXPECT_EQ(rig.joint->getTranslation().enabled, (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(rig.joint->getRotation().enabled, (std::array<uint8_t, 3>{0, 0, 0}));
    Core::Ref<SG::IKController> controller(new SG::IKController);
    controller->addJoint(rig.joint);
    // Duplicates and null are dropped, so one joint and one goal remain.
    controller->addJoint(rig.joint);
    controller->addJoint(nullptr);
    auto g = goal(rig.target({3, 4, 5}), rig.hand, 1.0f);
    controller->addGoal(g);
    controller->addGoal(g);
    controller->addGoal(nullptr);
    EXPECT_EQ(controller->getJoints().size(), 1u);
    EXPECT_EQ(controller->getGoals().size(), 1u);
    rig.walk();
    controller->update(0.0f);
    // With no enabled axis, arm keeps its position and rotation after a frame.
    EXPECT_EQ(rig.arm->getPosition().x, 0.0f);
    EXPECT_EQ(rig.arm->getPosition().y, 0.0f);
    EXPECT_EQ(rig.arm->getRotation().z, 0.0f);
}

} // namespace
