// The real `kelvar` as a child process on a display of this test's own, in
// a directory holding a damaged or incomplete archive: each ends in its
// message and exit code 1 (the message box dismissed as a user would), or in
// a show that still ends by itself, never in a crash or a hang.
#include "core/ObjectIO.h"
#include "core/StringVariable.h"
#include "effects/SceneEffect.h"
#include "effects/Sequence.h"
#include "examples/MeshFiles.h"
#include "scene/MeshResource.h"
#include "scene/SceneLibrary.h"
#include "support/ByteWriter.h"
#include "support/ChildProcess.h"
#include "support/DemoArchive.h"
#include "support/PrivateDisplay.h"
#include "support/X11Windows.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using TestSupport::archiveOf;
using TestSupport::plainResource;
using TestSupport::trackOf;
using TestSupport::trackResourceOf;

struct Outcome {
    TestSupport::ChildResult result;
    double seconds = 0.0;
    bool boxShown = false;
};

// Runs kelvar in a directory holding the files; a message box titled
// "std::runtime_error" is dismissed with Return. A child still running after
// the hang limit is killed and counts as timed out.
Outcome play(const std::map<std::string, std::string>& files)
{
    TestSupport::TempDir dir;
    for (const auto& [name, bytes] : files)
        dir.write(name, bytes);
    Outcome outcome;
    const auto start = TestSupport::SteadyClock::now();
    // The driver's own leaks cannot be told apart in the child (see
    // KeepDriverLoaded.h): it runs without the leak check.
    TestSupport::ChildProcess child({"/bin/sh", "-c", "cd '" + dir.dir().string() + "' && exec " KELVAR},
        {{"ASAN_OPTIONS", "detect_leaks=0"}});
    const auto deadline = start + TestSupport::kHangLimit;
    while (!child.finished() && TestSupport::SteadyClock::now() < deadline) {
        if (auto box = TestSupport::findX11WindowOnce("std::runtime_error")) {
            outcome.boxShown = true;
            TestSupport::run("xdotool key --window " + box->id + " Return 2>/dev/null");
        }
        std::this_thread::sleep_for(100ms);
    }
    outcome.result = child.wait(1s);
    outcome.seconds = std::chrono::duration<double>(TestSupport::SteadyClock::now() - start).count();
    return outcome;
}

// A track resource whose stored bytes are given from the header on.
std::string trackResourceBytes(const std::string& afterBlock)
{
    return TestSupport::ByteWriter().str("TrackResource").u32(0).str("track.efx").u32(0).raw(afterBlock).data();
}

// A scene resource whose stored bytes are given from the header on.
std::string sceneResourceBytes(const std::string& afterBlock)
{
    return TestSupport::ByteWriter().str("SceneResource").u32(0).str("scenes.sg").u32(0).raw(afterBlock).data();
}

Core::Ref<Core::Resource> meshResource(const std::string& name, const std::string& bytes)
{
    Core::Ref<Core::Resource> resource(new SG::MeshResource);
    resource->setName(name);
    resource->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return resource;
}

// An archive of one resource written as raw object bytes.
std::string rawArchive(const std::string& objects, uint32_t count)
{
    return TestSupport::ByteWriter().raw("PPFS").u8(0x10).u8(0).u32(count).raw(objects).data();
}

// A resource as an object in the archive: its class name and record.
std::string objectBytes(Core::Ref<Core::Resource> resource)
{
    TestSupport::registerArchiveClasses();
    std::ostringstream out;
    Core::write(out, resource);
    return out.str();
}

// "scenes.sg" holding one scene whose model names the mesh "torus.msh",
// stored before that mesh's resource, then a track of 1.5 s.
std::string scenesBeforeTheirMeshes()
{
    const std::string model = TestSupport::ByteWriter()
                                  .str("Model").str("m").u32(0).u8(1)
                                  .f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).f32(1).f32(1).f32(1).f32(0).f32(0).f32(0)
                                  .u32(0).str("torus.msh").data();
    const std::string scenes = sceneResourceBytes(TestSupport::ByteWriter()
                                                      .raw("SCEN").u8(16).u8(0).u32(1)
                                                      .str("Scene").str("s").raw(model).u32(0)
                                                      .data());
    Core::Ref<SG::MeshResource> mesh(new SG::MeshResource);
    mesh->setName("torus.msh");
    const std::string file = Example::mshFile(Example::torus(1.0f, 0.3f, 8, 6, "ring"));
    mesh->setData(file.data(), static_cast<uint32_t>(file.size()));
    return rawArchive(scenes + objectBytes(mesh) + objectBytes(trackResourceOf(trackOf(0.0f, 1.5f))), 3);
}

// A scene node's record: class, name, children, lit, pivot, position, scale,
// rotation, no controllers, then the kind's own bytes.
std::string sceneNode(const std::string& kind, const std::string& name, const std::string& tail,
    const std::vector<std::string>& children = {})
{
    TestSupport::ByteWriter node;
    node.str(kind).str(name).u32(static_cast<uint32_t>(children.size()));
    for (const auto& child : children)
        node.raw(child);
    node.u8(1).f32(0).f32(0).f32(0).f32(0).f32(0).f32(10).f32(1).f32(1).f32(1).f32(0).f32(0).f32(0).u32(0);
    return node.raw(tail).data();
}

// "scenes.sg" with a scene whose model, billboard and point light name a
// mesh and state sets that the archive lacks, seen by a scheduled camera,
// and a track of 1.5 s whose scene effect draws it.
std::string sceneWithoutItsMeshesAndShaders()
{
    TestSupport::ByteWriter colours;
    for (int i = 0; i < 12; ++i)
        colours.f32(1);
    const std::string root = sceneNode("Group", "root", "",
        {sceneNode("Model", "m", TestSupport::ByteWriter().str("missing.msh").data()),
            sceneNode("Billboard", "b", TestSupport::ByteWriter().i32(2).f32(1).f32(1).str("missing shader").data()),
            sceneNode("PointLight", "p",
                colours.data() + TestSupport::ByteWriter().f32(1).f32(0.5f).f32(0).str("missing sprite").data()),
            sceneNode("PerspectiveCamera", "c", TestSupport::ByteWriter().f32(1).f32(100).f32(45).data())});
    const std::string scenes = sceneResourceBytes(TestSupport::ByteWriter()
                                                      .raw("SCEN").u8(16).u8(0).u32(1)
                                                      .str("Scene").str("s").raw(root).u32(1).str("c").f32(0)
                                                      .data());
    // The effect writes the name of the scene it is bound to.
    Core::Ref<SG::Scene> stand(new SG::Scene);
    stand->setName("s");
    SG::SceneLibrary::instance().add(stand);
    Core::Ref<EFX::SceneEffect> effect(new EFX::SceneEffect);
    effect->setInterval({0.0f, 1.5f});
    static_cast<Core::StringVariable&>(*effect->find("Scene")).setValue("s");
    const std::string track = objectBytes(trackResourceOf(trackOf(0.0f, 1.5f, {effect})));
    SG::SceneLibrary::instance().clear();
    return rawArchive(scenes + track, 2);
}

using Files = std::map<std::string, std::string>;

// An archive that ends the program with a message and exit code 1.
struct Failure {
    const char* name;
    Files (*files)();
    const char* message;
};

// An archive whose show still ends by itself, after at least `atLeast` seconds.
struct Incomplete {
    const char* name;
    Files (*files)();
    double atLeast;
};

void PrintTo(const Failure& c, std::ostream* os) { *os << c.name; }
void PrintTo(const Incomplete& c, std::ostream* os) { *os << c.name; }

// A case's name as a test name: letters and digits, the rest '_'.
template <class Case>
std::string testName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Every case is a test of its own, so that each runs within its own time
// limit and alongside the others, on a display of its own process.
template <class Case>
class OnOwnDisplay : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite()
    {
        display = std::make_unique<TestSupport::PrivateDisplay>();
        setenv("DISPLAY", display->getName().c_str(), 1);
    }
    static void TearDownTestSuite() { display.reset(); }
    static inline std::unique_ptr<TestSupport::PrivateDisplay> display;
};

using FailingArchive = OnOwnDisplay<Failure>;
using IncompleteArchive = OnOwnDisplay<Incomplete>;

TEST_P(FailingArchive, EndsWithItsMessageAndCodeOne)
{
    const Failure& c = GetParam();
    const Outcome o = play(c.files());
    EXPECT_FALSE(o.result.timedOut);
    EXPECT_TRUE(o.boxShown);
    EXPECT_EQ(o.result.exitCode, 1);
    EXPECT_EQ(o.result.err, std::string("std::runtime_error: ") + c.message + "\n");
}

// A directory holding only "demo.ppc" with these bytes.
Files ppc(const std::string& bytes) { return {{"demo.ppc", bytes}}; }

std::string goodArchive() { return archiveOf({trackResourceOf(trackOf(0.0f, 0.5f))}); }

std::string trackArchive(const std::string& afterBlock) { return rawArchive(trackResourceBytes(afterBlock), 1); }

std::string sceneArchive(const std::string& afterBlock) { return rawArchive(sceneResourceBytes(afterBlock), 1); }

// The archive without its last `count` bytes.
std::string cut(const std::string& archive, size_t count) { return archive.substr(0, archive.size() - count); }

using TestSupport::ByteWriter;

const Failure failures[] = {
    {"no archive", [] { return Files{}; }, "Unable to open PPZ file"},
    {"not an archive", [] { return ppc("This is not an archive at all."); }, "Unknown file type"},
    {"not an archive, compressed", [] { return Files{{"demo.ppz", "PK\x03\x04 nor is this"}}; }, "Unknown file type"},
    {"wrong version", [] { return ppc("PPFS\x11" + goodArchive().substr(5)); }, "Unsupported file version"},
    {"truncated", [] { return ppc(cut(goodArchive(), 7)); }, "unexpected end of stream"},
    {"unknown class", [] { return ppc(rawArchive(ByteWriter().str("NoSuchResource").data(), 1)); },
        "unable to read class Core::Resource but found class Core::Streamable *"},
    {"track of another version", [] { return ppc(trackArchive(ByteWriter().raw("EFX ").u8(17).u8(0).data())); },
        "unsupported effect resource version"},
    {"scenes.sg of another magic", [] { return ppc(sceneArchive(ByteWriter().raw("SCEX").u8(16).u8(0).data())); },
        "unable to read scene resource"},
    {"scenes.sg of another version", [] { return ppc(sceneArchive(ByteWriter().raw("SCEN").u8(17).u8(0).data())); },
        "unsupported scene resource version"},
    {"scenes.sg with flags", [] { return ppc(sceneArchive(ByteWriter().raw("SCEN").u8(16).u8(1).data())); },
        "unsupported scene resource flags"},
    {"truncated scene list",
        [] {
            return ppc(sceneArchive(ByteWriter()
                                        .raw("SCEN").u8(16).u8(0).u32(1)
                                        .str("Scene").str("s").str("Group").str("root").u32(0).u8(1)
                                        .data()));
        },
        "unexpected end of stream"},
    {"mesh of an unsupported type",
        [] { return ppc(archiveOf({meshResource("ship.obj", "MESH version 1.0"), trackResourceOf(trackOf(0.0f, 0.5f))})); },
        "unsupported mesh type: ship.obj"},
    {"truncated mesh resource",
        [] { return ppc(cut(archiveOf({meshResource("ship.msh", "MESH version 1.0" + std::string(40, '\0'))}), 20)); },
        "unexpected end of stream"},
    {"track whose root is a sequence",
        [] {
            return ppc(trackArchive(ByteWriter()
                                        .raw("EFX ").u8(16).u8(0)
                                        .str("Sequence").str("s").u32(0).u32(0).f32(0.0f).f32(1.0f)
                                        .data()));
        },
        "unable to read class EFX::Track but found class Core::Streamable *"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FailingArchive, ::testing::ValuesIn(failures), testName<Failure>);

TEST_P(IncompleteArchive, StillEndsByItself)
{
    const Incomplete& c = GetParam();
    const Outcome o = play(c.files());
    EXPECT_FALSE(o.result.timedOut);
    EXPECT_FALSE(o.boxShown);
    EXPECT_EQ(o.result.exitCode, 0) << o.result.err;
    EXPECT_GE(o.seconds, c.atLeast);
}

// An archive of the resources and a track of 1.5 s.
std::string withTrack(std::vector<Core::Ref<Core::Resource>> resources)
{
    resources.push_back(trackResourceOf(trackOf(0.0f, 1.5f)));
    return archiveOf(resources);
}

const Incomplete incompletes[] = {
    {"no track", [] { return ppc(archiveOf({plainResource("readme.txt", "no show here")})); }, 0.0},
    {"track.efx of another class", [] { return ppc(archiveOf({plainResource("track.efx", "EFX \x10")})); }, 0.0},
    {"empty archive", [] { return ppc(archiveOf({})); }, 0.0},
    {"no music, no font", [] { return ppc(withTrack({})); }, 1.5},
    {"scenes.sg before the meshes it names", [] { return ppc(scenesBeforeTheirMeshes()); }, 1.5},
    {"scene effect over a scene without its meshes and shaders", [] { return ppc(sceneWithoutItsMeshesAndShaders()); }, 1.5},
    {"mesh of garbage",
        [] {
            return ppc(withTrack({meshResource("junk.lwo", "FORM garbage, not an object"),
                meshResource("junk.msh", "MESH version 1.0 and then garbage")}));
        },
        1.5},
    {"music that does not decode", [] { return ppc(withTrack({plainResource("song.ogg", "OggS but nothing more")})); }, 1.5},
    {"internal texture of 256 x 2^28 that once aborted the GL driver",
        [] { return ppc(TestSupport::TempDir::readFile(TEST_DATA "/show-internal-texture-size-abort.ppc")); }, 0.0},
    {"music that once broke the Ogg library",
        [] {
            return ppc(withTrack(
                {plainResource("song.ogg", TestSupport::TempDir::readFile(TEST_DATA "/ogg-page-intake-crash.ogg"))}));
        },
        1.5},
};

INSTANTIATE_TEST_SUITE_P(Cases, IncompleteArchive, ::testing::ValuesIn(incompletes), testName<Incomplete>);

} // namespace
