/*
 * Builds effect-resource byte streams by hand and checks how a TrackResource reads, writes and
 * rejects them. A fixture stream is the class name, then a block (name and zero counts), a header
 * (magic, version, flags) and an encoded node tree whose leaves are Probe objects that record
 * prepare and update calls in a shared log. SetUp registers the core, math and effect creators
 * plus "Probe" and clears the log; TearDown destroys the registry. The tests cover the loaded tree
 * and its pre-order prepare, byte-identical write-back, header and root errors, truncation,
 * replacement on a second read, defaults, and which classes the registry builds.
 */
#include "support/Probe.h"
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/IntegerVariable.h"
#include "core/ObjectIO.h"
#include "effects/EffectCreators.h"
#include "effects/Sequence.h"
#include "effects/Track.h"
#include "effects/TrackResource.h"
#include "math/MathCreators.h"
#include "support/ByteWriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using TestSupport::ByteWriter;
using TestSupport::probeLog;

namespace {

// Byte fixtures written from the record tables of the stream formats.
struct Fixture {
    // An effect-tree node: node block (name, children), variable block,
    // interval. `children` and `variables` are already encoded objects.
    static std::string node(const std::string& className, const std::string& name,
        const std::vector<std::string>& children, const std::vector<std::string>& variables, float start, float end)
    {
        // A node is written as class name, name, child count followed by the children's bytes,
        // variable count followed by the variables' bytes, and finally the interval start and end.
        ByteWriter w;
        w.str(className).str(name).u32(static_cast<uint32_t>(children.size()));
        for (const std::string& c : children)
            w.raw(c);
        w.u32(static_cast<uint32_t>(variables.size()));
        for (const std::string& v : variables)
            w.raw(v);
        return w.f32(start).f32(end).data();
    }

    static std::string integerVariable(const std::string& name, const std::string& description, int32_t value,
        uint8_t flag1 = 1, uint8_t notify = 0, uint8_t flag3 = 0)
    {
        // The three flag bytes are written in order before the value; the defaults 1, 0, 0 match
        // what a fresh Track's BPM reports.
        return ByteWriter()
            .str("IntegerVariable")
            .str(name)
            .str(description)
            .u8(flag1)
            .u8(notify)
            .u8(flag3)
            .i32(value)
            .u16(0)
            .data();
    }

    // A float variable whose value comes with an expression of mode 0 (v + f).
    static std::string floatVariableWithExpression(const std::string& name, float value, const std::string& expression)
    {
        // The load test reads this variable back at time 1.5 as 5, which is the stored 2 plus the
        // expression's 1.5 * 2.
        return ByteWriter()
            .str("FloatVariable")
            .str(name)
            .str("speed")
            .u8(0)
            .u8(0)
            .u8(0)
            .f32(value)
            .u16(2)
            .str("SEL")
            .u32(0)
            .str(expression)
            .data();
    }

    // The resource: block (no properties, a name, no data), header, track.
    static std::string resource(const std::string& blockName, const std::string& track,
        const std::string& magic = "EFX ", uint8_t version = 16, uint8_t flags = 0)
    {
        // The trailing track must already be an encoded object with its class name, as built by
        // node().
        return ByteWriter().u32(0).str(blockName).u32(0).raw(magic).u8(version).u8(flags).raw(track).data();
    }

    static std::string bpm(int32_t value) { return integerVariable("BPM", "Beats per minute", value); }

    // Track "show", 0 .. 12, BPM 120: a sequence "intro" 0 .. 4 holding the
    // probes "a" and "b", then a probe "c" 4 .. 12 with a variable.
    static std::string track()
    {
        // Probe "a" spans 0 .. 2, "b" 1 .. 4 and "c" 4 .. 12, which decides which of them an
        // update at a given time reaches.
        const std::string a = node("Probe", "a", {}, {}, 0.0f, 2.0f);
        const std::string b = node("Probe", "b", {}, {}, 1.0f, 4.0f);
        const std::string intro = node("Sequence", "intro", {a, b}, {}, 0.0f, 4.0f);
        const std::string c = node("Probe", "c", {}, {floatVariableWithExpression("Speed", 2.0f, "time * 2")}, 4.0f, 12.0f);
        return node("Track", "show", {intro, c}, {bpm(120)}, 0.0f, 12.0f);
    }
};

class TrackResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::registerCoreCreators();
        Math::registerCreators();
        EFX::registerCreators();
        // Registering "Probe" lets the fixture's leaf nodes be created by class name while the
        // stream is read.
        Core::CreatorRegistry::instance().registerClass<TestSupport::Probe>("Probe");
        probeLog().clear();
    }
    void TearDown() override { Core::CreatorRegistry::destroy(); }

    // Core::read takes the class name first, so every full stream starts with
    // str("TrackResource").
    static Core::Ref<EFX::TrackResource> readResource(const std::string& bytes)
    {
        std::istringstream in(bytes);
        return Core::read<EFX::TrackResource>(in);
    }

    // This turns a read into its error text, or "no error", so tests can compare messages
    // directly.
    static std::string what(const std::string& bytes)
    {
        try {
            readResource(bytes);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(TrackResourceTest, LoadsTheTreePreparedInPreOrder)
{
    // The block name "other" does not become the resource name, which stays "track.efx".
    auto resource = readResource(ByteWriter().str("TrackResource").raw(Fixture::resource("other", Fixture::track())).data());
    EXPECT_EQ(resource->getName(), "track.efx");
    auto track = resource->getTrack();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->getName(), "show");
    EXPECT_EQ(track->getInterval().getStart(), 0.0f);
    EXPECT_EQ(track->getInterval().getEnd(), 12.0f);
    Core::IntegerValue bpm;
    track->getValue("BPM", 0.0f, &bpm);
    EXPECT_EQ(bpm.value, 120);

    ASSERT_EQ(track->getChildren().size(), 2u);
    auto intro = Core::dynamicCast<EFX::Sequence>(track->getChildren()[0]);
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->getName(), "intro");
    EXPECT_EQ(intro->getParent(), track.get());
    ASSERT_EQ(intro->getChildren().size(), 2u);
    auto c = Core::dynamicCast<TestSupport::Probe>(track->getChildren()[1]);
    ASSERT_TRUE(c);
    Core::FloatValue speed;
    c->getValue("Speed", 1.5f, &speed);
    EXPECT_FLOAT_EQ(speed.value, 5.0f); // 2 + 1.5 * 2

    // Prepare runs in pre-order: intro's children a and b first, then c. The Sequence and Track
    // leave no entries because only probes log.
    const std::vector<std::string> prepared = {"prepare a", "prepare b", "prepare c"};
    EXPECT_EQ(probeLog(), prepared);

    probeLog().clear();
    // At 1.5 only a (0 .. 2) and b (1 .. 4) are reached; c starts at 4, so it is not updated.
    track->updateAll(1.5f);
    const std::vector<std::string> walked = {"update a 1.500000", "update b 1.500000"};
    EXPECT_EQ(probeLog(), walked);
}

TEST_F(TrackResourceTest, WritesBackByteIdentical)
{
    const std::string bytes = ByteWriter().str("TrackResource").raw(Fixture::resource("track.efx", Fixture::track())).data();
    auto resource = readResource(bytes);
    std::ostringstream out;
    Core::write(out, resource);
    // The written bytes must match the input exactly, including flag bytes and the expression
    // record.
    EXPECT_EQ(out.str(), bytes);
}

TEST_F(TrackResourceTest, HeaderErrorsMagicFirst)
{
    const std::string track = Fixture::track();
    struct Case {
        std::string magic;
        uint8_t version;
        uint8_t flags;
        const char* message;
    } cases[] = {
        {"EFX_", 16, 0, "unable to read effect resource"},
        {"efx ", 16, 0, "unable to read effect resource"},
        {"EFX ", 17, 0, "unsupported effect resource version"},
        {"EFX ", 16, 1, "unsupporte effect resource flags"},
        {"EFXX", 17, 1, "unable to read effect resource"},
        {"EFX ", 0, 1, "unsupported effect resource version"},
    };
    // The order of checks shows in the mixed cases: "EFXX" with version 17 and flags 1 reports the
    // magic, while "EFX " with version 0 and flags 1 reports the version.
    for (const Case& c : cases)
        EXPECT_EQ(what(ByteWriter().str("TrackResource").raw(Fixture::resource("t", track, c.magic, c.version, c.flags)).data()),
            c.message)
            << c.magic << " " << int(c.version) << " " << int(c.flags);
    // A rejected header creates no tree, so no probe is prepared.
    EXPECT_TRUE(probeLog().empty());
}

TEST_F(TrackResourceTest, RootThatIsNotATrackFails)
{
    const std::string sequence = Fixture::node("Sequence", "s", {}, {}, 0.0f, 1.0f);
    const std::string unknown = ByteWriter().str("NoSuchClass").data();
    // A Sequence root, an unknown class name and an empty root all give the same message.
    for (const std::string& root : {sequence, unknown, std::string()})
        EXPECT_EQ(what(ByteWriter().str("TrackResource").raw(Fixture::resource("t", root)).data()),
            "unable to read class EFX::Track but found class Core::Streamable *");
}

TEST_F(TrackResourceTest, TruncatedAnywhereFailsCleanly)
{
    const std::string bytes = ByteWriter().str("TrackResource").raw(Fixture::resource("t", Fixture::track())).data();
    // Every proper prefix, from empty up to one byte short, must throw a runtime_error.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::istringstream in(bytes.substr(0, length));
        EXPECT_THROW(Core::read<EFX::TrackResource>(in), std::runtime_error) << length;
    }
}

TEST_F(TrackResourceTest, SecondReadReplacesTheTrack)
{
    auto resource = readResource(ByteWriter().str("TrackResource").raw(Fixture::resource("t", Fixture::track())).data());
    EFX::Track* first = resource->getTrack().get();
    first->addRef(); // watch it outlive the replacement only through this count
    std::istringstream in(Fixture::resource("t", Fixture::node("Track", "second", {}, {Fixture::bpm(90)}, 0.0f, 1.0f)));
    // This reads the body directly, without the class-name prefix, into the existing resource.
    resource->read(in);
    EXPECT_EQ(resource->getTrack()->getName(), "second");
    // A count of 1 means only the test's own reference is left, so the resource released the first
    // track when it replaced it.
    EXPECT_EQ(first->getCount(), 1);
    first->release();
}

TEST_F(TrackResourceTest, FreshObjectsAndWritingWithoutTrack)
{
    EFX::Track track;
    Core::IntegerValue bpm;
    track.getValue("BPM", 0.0f, &bpm);
    // A fresh Track has BPM 60, an empty name and the interval 0 .. 0, while a fresh Sequence is
    // named "Sequence".
    EXPECT_EQ(bpm.value, 60);
    EXPECT_EQ(track.find("BPM")->getFlag1(), 1);
    EXPECT_EQ(track.find("BPM")->isNotify(), 0);
    EXPECT_EQ(track.getName(), "");
    EXPECT_EQ(track.getInterval().getStart(), 0.0f);
    EXPECT_EQ(track.getInterval().getEnd(), 0.0f);
    EXPECT_EQ(EFX::Sequence().getName(), "Sequence");

    Core::Ref<EFX::TrackResource> resource(new EFX::TrackResource);
    EXPECT_EQ(resource->getName(), "track.efx");
    EXPECT_EQ(resource->getPriority(), 100000);
    std::ostringstream out;
    // Writing without a track throws before any byte is written.
    EXPECT_THROW(resource->write(out), std::runtime_error);
    EXPECT_TRUE(out.str().empty());

    resource->setTrack(Core::Ref<EFX::Track>(new EFX::Track));
    resource->setName("renamed");
    resource->write(out);
    // After the empty resource block: the header.
    EXPECT_EQ(out.str().substr(4 + 10 + 4, 6), std::string("EFX \x10\x00", 6));
}

TEST_F(TrackResourceTest, RegistryCreatesTheTreeClassesOnly)
{
    auto& registry = Core::CreatorRegistry::instance();
    EXPECT_TRUE(Core::dynamicCast<EFX::Track>(registry.create("Track")));
    EXPECT_TRUE(Core::dynamicCast<EFX::Sequence>(registry.create("Sequence")));
    EXPECT_TRUE(Core::dynamicCast<EFX::TrackResource>(registry.create("TrackResource")));
    // "Node" and "Effect" are not built by name.
    EXPECT_FALSE(registry.create("Node"));
    EXPECT_FALSE(registry.create("Effect"));
    // Registering again keeps "Sequence" as the name of the Sequence type.
    EFX::registerCreators();
    EXPECT_EQ(registry.nameOf(typeid(EFX::Sequence)), "Sequence");
}

} // namespace
