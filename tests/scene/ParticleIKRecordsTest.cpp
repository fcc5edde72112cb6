// The records of particle systems, emitters, operators and the
// inverse-kinematics nodes, written from their tables and read inside a
// scene whose meshes and shaders are in the libraries; then written back.
#include "SceneFixture.h"
#include "SceneRecords.h"
#include "TestMeshes.h"
#include "scene/IKController.h"
#include "scene/ParticleEmitters.h"
#include "scene/ParticleOperators.h"
#include "scene/Particles.h"
#include "scene/Scene.h"

using namespace SceneRecords;

namespace {

class ParticleIKRecordsTest : public SceneTest::SceneFixture {
protected:
    // Registers the mesh and shader that the scene's records name, so that reading can link to
    // them; the second test clears both libraries to see what happens when a name finds nothing.
    void SetUp() override
    {
        SceneFixture::SetUp();
        // Both the particle system and the mesh reflection "wall" name this mesh, so after reading
        // they should share the same mesh object.
        SG::MeshLibrary::instance().add(SceneTest::square("ball", SG::Mesh::ClientMemory));
        Rend::ShaderLibrary::instance().add(Core::Ref<Rend::Shader>(new Rend::Shader("glow")));
    }
};

std::string particles(const std::string& name, const std::string& shader, const std::string& mesh,
    const std::vector<std::string>& emitters, const std::vector<std::string>& operators)
{
    // Writes the shader name and the mesh name, then the emitter name list and the operator name
    // list. The ShortRecords cases show that an empty list is a single u32 count of zero.
    return node("Particles", {.name = name}, ByteWriter().str(shader).str(mesh).data() + names(emitters) + names(operators));
}

std::string emitter(const std::string& className, const std::string& name, float rate)
{
    // The 26 values that follow rate, 0.5 and 2 in the emitter block. The last one, -8, is read
    // back as the fire emitter's lowerLimit.
    std::array<float, 26> rest{2, 0.5f, 0.2f, 0.05f, 3, 1, 0.5f, 0.1f, 1, 0.2f, 0.5f, -0.25f, 1, 0.5f, 0.25f, 1, 0.1f,
        0.1f, 0.1f, 0, 0.3f, 0, 2, 0, 8, -8};
    // Putting the rate in position x as well gives every emitter record a different transform.
    return node(className, {.name = name, .position = {rate, 0, 0}}, emitterBlock(rate, 0.5f, 2, rest));
}

std::string ikJoint(const std::string& name)
{
    ByteWriter w;
    // The translation limits come first: three enable flags, then minimum xyz, maximum xyz and
    // step factor xyz. The test reads them back as minimum.z = -3, maximum.x = 1 and stepFactor.y
    // = 1.
    w.u8(1).u8(0).u8(1);
    for (float v : {-1.f, -2.f, -3.f, 1.f, 2.f, 3.f, 0.5f, 1.f, 2.f})
        w.f32(v);
    // The rotation limits follow in the same layout with other values, so a mix-up between the two
    // blocks would show.
    w.u8(0).u8(1).u8(0);
    for (float v : {-0.5f, -1.5f, -2.5f, 0.5f, 1.5f, 2.5f, 0.25f, 0.75f, 1.f})
        w.f32(v);
    return node("IKJoint", {.name = name}, w.data());
}

std::string ikGoal(const std::string& name, const std::string& target, const std::string& effector, float weight)
{
    // A goal is written as its target name, its effector name and its weight.
    return node("IKGoal", {.name = name}, ByteWriter().str(target).str(effector).f32(weight).data());
}

std::string ikController(const std::string& name, const std::vector<std::string>& joints,
    const std::vector<std::string>& goals)
{
    // The joint names are written before the goal names. ShortRecords relies on this order when it
    // cuts each list short.
    return node("IKController", {.name = name}, names(joints) + names(goals));
}

// The scene, with the links as named (`bound` false) or as the resolved
// tree writes them back.
std::string sceneBytes(bool bound)
{
    // The named operator list includes an emitter ("bubbles") and a name that no node has
    // ("nowhere"). Binding drops both.
    const std::vector<std::string> operatorsNamed{"radial", "speed", "plane", "bubbles", "sphere", "wall", "push", "nowhere"};
    // This is the order in which the resolved operators are written back. It differs from the
    // named order, so the byte comparison also checks that order.
    const std::vector<std::string> operatorsBound{"push", "wall", "sphere", "plane", "radial", "speed"};
    // "radial" is a force, not an emitter, so it is absent from the bound list of seven.
    const std::vector<std::string> emittersNamed{"bubbles", "fire", "newton", "rain", "smoke", "ball", "brown", "radial"};
    const std::vector<std::string> emittersBound{"bubbles", "fire", "newton", "rain", "smoke", "ball", "brown"};
    std::vector<std::string> children{
        particles("system", "glow", "ball", bound ? emittersBound : emittersNamed, bound ? operatorsBound : operatorsNamed),
        emitter("BubbleEmitter", "bubbles", 1),
        emitter("FireEmitter", "fire", 2),
        emitter("NewtonEmitter", "newton", 3),
        emitter("RainEmitter", "rain", 4),
        emitter("SmokeEmitter", "smoke", 5),
        emitter("SphereEmitter", "ball", 6),
        emitter("BrownianEmitter", "brown", 7),
        node("RadialForce", {.name = "radial"}, ByteWriter().f32(2).f32(-3).data()),
        node("ForceToVelocity", {.name = "speed"}),
        node("ReflectionPlane", {.name = "plane"}, ByteWriter().f32(1.5f).data()),
        node("ReflectionSphere", {.name = "sphere"}, ByteWriter().f32(4).f32(0.75f).data()),
        node("ReflectionMesh", {.name = "wall"}, ByteWriter().str("ball").f32(2).data()),
        node("Force", {.name = "push", .rotation = {0, 1, 0}}, ByteWriter().f32(9.5f).data()),
        node("Group", {.name = "arm", .children = {ikJoint("elbow"), node("Group", {.name = "hand", .position = {1, 0, 0}})}}),
        node("Group", {.name = "target", .position = {0, 2, 0}}),
        ikGoal("reach", "target", "hand", 0.5f),
        bound ? ikGoal("lost", "", "", 2) : ikGoal("lost", "nowhere", "", 2),
        ikController("solver", bound ? std::vector<std::string>{"elbow"} : std::vector<std::string>{"elbow", "reach", "elbow"},
            bound ? std::vector<std::string>{"reach", "lost"} : std::vector<std::string>{"reach", "nowhere", "lost", "reach", "elbow"}),
    };
    // The scene is named "s", and its root group holds every record as a direct child, except the
    // joint and the hand, which sit under "arm".
    return scene("s", node("Group", {.name = "root", .children = children}), {});
}

TEST_F(ParticleIKRecordsTest, ReadBoundAndWrittenBack)
{
    auto read = readObject<SG::Scene>(sceneBytes(false));
    ASSERT_TRUE(read);
    // Every link is checked against the node that this lookup returns, so the checks compare
    // identity, not just equal names.
    const auto find = [&](const char* name) { return read->getRoot()->find(name); };

    auto system = Core::dynamicCast<SG::Particles>(find("system"));
    ASSERT_TRUE(system);
    EXPECT_EQ(system->getShader()->getName(), "glow");
    EXPECT_EQ(system->getMesh()->getName(), "ball");
    EXPECT_EQ(system->getRenderMode(), SG::Particles::Quads);
    // Seven of the eight named emitters bind; the eighth ("radial") names a force.
    EXPECT_EQ(system->getEmitters().size(), 7u) << "a node of another kind is skipped";
    // Six operators bind: "bubbles" names an emitter and "nowhere" names no node.
    EXPECT_EQ(system->getOperators().size(), 6u);
    // Once the names are bound they are cleared, so only the resolved links remain.
    EXPECT_TRUE(system->getEmitterNames().empty());
    EXPECT_TRUE(system->getOperatorNames().empty());
    EXPECT_EQ(system->isCollectable(), 1);
    EXPECT_EQ(system->isDrawnLate(), 1);

    auto fire = Core::dynamicCast<SG::FireEmitter>(find("fire"));
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->getProps().rate, 2.0f);
    EXPECT_EQ(fire->getProps().lowerLimit, -8.0f);
    auto radial = Core::dynamicCast<SG::RadialForce>(find("radial"));
    EXPECT_EQ(radial->getRadius(), 2.0f);
    EXPECT_EQ(radial->getStrength(), -3.0f);
    EXPECT_EQ(Core::dynamicCast<SG::ReflectionPlane>(find("plane"))->getFactor(), 1.5f);
    auto sphere = Core::dynamicCast<SG::ReflectionSphere>(find("sphere"));
    EXPECT_EQ(sphere->getRadius(), 4.0f);
    EXPECT_EQ(sphere->getFactor(), 0.75f);
    auto wall = Core::dynamicCast<SG::ReflectionMesh>(find("wall"));
    // Both "wall" and the system looked up "ball" in the mesh library, so they hold the same
    // pointer.
    EXPECT_EQ(wall->getMesh(), system->getMesh());
    EXPECT_EQ(wall->getFactor(), 2.0f);
    EXPECT_EQ(Core::dynamicCast<SG::Force>(find("push"))->getStrength(), 9.5f);

    auto elbow = Core::dynamicCast<SG::IKJoint>(find("elbow"));
    ASSERT_TRUE(elbow);
    const auto& t = elbow->getTranslation();
    EXPECT_EQ(t.enabled, (std::array<uint8_t, 3>{1, 0, 1}));
    EXPECT_EQ(t.minimum.z, -3.0f);
    EXPECT_EQ(t.maximum.x, 1.0f);
    EXPECT_EQ(t.stepFactor.y, 1.0f);
    const auto& r = elbow->getRotation();
    EXPECT_EQ(r.enabled, (std::array<uint8_t, 3>{0, 1, 0}));
    EXPECT_EQ(r.minimum.y, -1.5f);
    EXPECT_EQ(r.maximum.z, 2.5f);
    EXPECT_EQ(r.stepFactor.x, 0.25f);

    auto reach = Core::dynamicCast<SG::IKGoal>(find("reach"));
    EXPECT_EQ(reach->getTarget(), find("target"));
    EXPECT_EQ(reach->getEffector(), find("hand"));
    EXPECT_EQ(reach->getWeight(), 0.5f);
    auto lost = Core::dynamicCast<SG::IKGoal>(find("lost"));
    // A goal whose target did not resolve reads back with no target, zero squared distance and a
    // zero target position.
    EXPECT_FALSE(lost->getTarget());
    EXPECT_EQ(lost->getDistanceSquared(), 0.0f);
    EXPECT_EQ(lost->getTargetPosition().y, 0.0f);
    auto solver = Core::dynamicCast<SG::IKController>(find("solver"));
    ASSERT_EQ(solver->getJoints().size(), 1u) << "named twice, bound once; a goal is no joint";
    ASSERT_EQ(solver->getGoals().size(), 2u);
    // Of the five names, only "reach" and "lost" bind, in that order.
    EXPECT_EQ(solver->getGoals()[1], lost);

    // Writing the read scene must reproduce, byte for byte, the form with resolved links.
    EXPECT_EQ(bytesOf(read), sceneBytes(true));
}

// Without its mesh and shader a system writes empty names; renamed links
// are written by their new names.
TEST_F(ParticleIKRecordsTest, LinksWrittenByCurrentNames)
{
    auto read = readObject<SG::Scene>(sceneBytes(false));
    const auto find = [&](const char* name) { return read->getRoot()->find(name); };
    // Links are written by the current name of the linked node, so renaming after the read must
    // show up in the output.
    Core::dynamicCast<SG::Node>(find("fire"))->setName("flame");
    Core::dynamicCast<SG::Node>(find("target"))->setName("goalpost");
    auto system = Core::dynamicCast<SG::Particles>(find("system"));
    const std::string written = bytesOf(Core::Ref<SG::Node>(system));
    // The search string is six bytes and ends with the terminating zero, so it only matches a
    // whole string "flame".
    EXPECT_NE(written.find(std::string("flame\0", 6)), std::string::npos);
    EXPECT_NE(bytesOf(Core::Ref<SG::Node>(Core::dynamicCast<SG::Node>(find("reach")))).find("goalpost"), std::string::npos);

    // With both libraries emptied, the names "glow" and "ball" find nothing when the records below
    // are read.
    SG::MeshLibrary::instance().clear();
    Rend::ShaderLibrary::destroy();
    auto bare = readObject<SG::Particles>(particles("p", "glow", "ball", {}, {}));
    EXPECT_FALSE(bare->getShader());
    EXPECT_FALSE(bare->getMesh());
    // A system without a shader or mesh writes empty names in their place.
    EXPECT_EQ(bytesOf(bare), particles("p", "", "", {}, {}));
    auto blind = readObject<SG::ReflectionMesh>(node("ReflectionMesh", {.name = "w"}, ByteWriter().str("ball").f32(1).data()));
    EXPECT_FALSE(blind->getMesh());
    // The mesh reflection also writes an empty mesh name, but keeps its factor.
    EXPECT_EQ(bytesOf(blind), node("ReflectionMesh", {.name = "w"}, ByteWriter().str("").f32(1).data()));
}

// Records cut short, and name counts beyond the bytes, end in the stream's
// error.
TEST_F(ParticleIKRecordsTest, ShortRecords)
{
    // A name count of 0xFFFFFFFF followed by a single string, so the list runs past the end of the
    // record.
    const std::string huge = ByteWriter().u32(0xFFFFFFFF).str("a").data();
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"system's emitter names", node("Particles", {.name = "p"}, ByteWriter().str("").str("").data() + huge)},
        {"system's operator names", node("Particles", {.name = "p"}, ByteWriter().str("").str("").u32(0).data() + huge)},
        {"controller's joint names", node("IKController", {.name = "c"}, huge)},
        {"controller's goal names", node("IKController", {.name = "c"}, ByteWriter().u32(0).data() + huge)},
        {"emitter block", emitter("FireEmitter", "f", 1).substr(0, emitter("FireEmitter", "f", 1).size() - 4)},
        {"joint", ikJoint("j").substr(0, ikJoint("j").size() - 1)},
        {"goal", ikGoal("g", "a", "b", 1).substr(0, ikGoal("g", "a", "b", 1).size() - 1)},
        {"mesh reflection", node("ReflectionMesh", {.name = "w"}, ByteWriter().str("ball").data())},
        {"sphere", node("ReflectionSphere", {.name = "s"}, ByteWriter().f32(1).data())},
    };
    // Every truncated record must fail with the same end-of-stream error rather than read
    // partially.
    for (const auto& c : cases)
        EXPECT_EQ(readError<SG::Node>(c.bytes), Core::kUnexpectedEnd) << c.what;
}

} // namespace
