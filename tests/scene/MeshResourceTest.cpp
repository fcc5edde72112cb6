// Mesh resources without a GL context: the record, the "Flags" property
// replacing the loader's flags and asking for edges, face edges and
// tangents, and the flags written back.
#include "MeshRecords.h"
#include "core/Property.h"
#include "examples/MeshFiles.h"
#include "render/ShaderLibrary.h"
#include "scene/MeshLibrary.h"
#include "scene/MeshResource.h"

#include <gtest/gtest.h>

namespace {

using Core::Ref;
using SceneTest::meshResourceRecord;
using SceneTest::readMeshResource;

// Every test loads this 12 by 8 torus of surface "ring"; the library is emptied around each, since
// reading a resource record adds its mesh.
class MeshResourceTest : public ::testing::Test {
protected:
    void SetUp() override { SG::MeshLibrary::instance().clear(); }
    void TearDown() override { SetUp(); }

    const std::string torus = Example::mshFile(Example::torus(2, 0.5f, 12, 8, "ring"));
};

TEST_F(MeshResourceTest, NewResource)
{
    SG::MeshResource resource;
    // A fresh resource has priority 1000 and a single property, "Flags", at 0.
    EXPECT_EQ(resource.getPriority(), 1000);
    auto flags = Core::dynamicCast<Core::IntegerProperty>(resource.find("Flags"));
    ASSERT_TRUE(flags);
    EXPECT_EQ(flags->getValue(), 0);
    EXPECT_EQ(resource.getProperties().size(), 1u);
}

TEST_F(MeshResourceTest, FlagsReplaceTheLoadersAndAskForDerivedGeometry)
{
    const struct {
        const char* name;
        std::optional<int32_t> flags;
        uint16_t expected;
    } cases[] = {
        {"no property", std::nullopt, 11},
        {"edges, face edges, tangents", 0x10000 | 0xC7, 0xC7},
        {"nothing", 0, 0},
    };
    for (const auto& c : cases) {
        SG::MeshLibrary::instance().clear();
        auto resource = readMeshResource(meshResourceRecord("torus.msh", torus, c.flags));
        ASSERT_TRUE(Core::dynamicCast<SG::MeshResource>(resource)) << c.name;
        auto mesh = SG::MeshLibrary::instance().find("torus.msh");
        ASSERT_TRUE(mesh) << c.name;
        EXPECT_EQ(mesh->getFlags(), c.expected) << c.name;
        // Edges, tangents and face edges exist only when the flags include EdgesBuilt.
        const bool derived = c.expected & SG::Mesh::EdgesBuilt;
        // A 13 x 9 grid of vertices (the seams doubled): rows, columns, diagonals.
        EXPECT_EQ(mesh->getEdges().size(), derived ? 12u * 9 + 13 * 8 + 12 * 8 : 0u) << c.name;
        EXPECT_EQ(mesh->getTangents().size(), derived ? mesh->getVertexCount() : 0u) << c.name;
        EXPECT_EQ(mesh->getFaces()[5].edge1.length() > 0, derived) << c.name;
    }
}

TEST_F(MeshResourceTest, TheMeshJustLoadedIsPreparedNotAnOlderOneOfItsName)
{
    Ref<SG::Mesh> older(new SG::Mesh);
    older->setName("torus.msh");
    SG::MeshLibrary::instance().add(older);
    readMeshResource(meshResourceRecord("torus.msh", torus, SG::Mesh::EdgesBuilt));
    ASSERT_EQ(SG::MeshLibrary::instance().getMeshes().size(), 2u);
    // The older mesh of the same name keeps its flags; only the mesh just loaded, second in the
    // library, gets EdgesBuilt and its edges.
    EXPECT_EQ(older->getFlags(), 9);
    const auto& loaded = SG::MeshLibrary::instance().getMeshes()[1];
    EXPECT_EQ(loaded->getFlags(), SG::Mesh::EdgesBuilt);
    EXPECT_FALSE(loaded->getEdges().empty());
}

TEST_F(MeshResourceTest, BytesWithoutAMeshAndUnsupportedNames)
{
    // Bytes that fail to parse still give a resource, but no mesh, and no error.
    auto resource = readMeshResource(meshResourceRecord("junk.msh", "MESH version 1.0\xff\xff", 0x58));
    EXPECT_TRUE(resource);
    EXPECT_TRUE(SG::MeshLibrary::instance().getMeshes().empty());
    try {
        readMeshResource(meshResourceRecord("ship.obj", torus, 0));
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unsupported mesh type: ship.obj");
    }
}

// Writing takes the flags from the library mesh of the resource's name at write time, so 0x1234 is
// written rather than the 11 read.
TEST_F(MeshResourceTest, WritingCarriesTheMeshsCurrentFlags)
{
    auto resource = readMeshResource(meshResourceRecord("torus.msh", torus, 11));
    SG::MeshLibrary::instance().find("torus.msh")->setFlags(0x1234);
    std::ostringstream out;
    Core::write(out, resource);
    EXPECT_EQ(out.str(), meshResourceRecord("torus.msh", torus, 0x1234));

    // Without a mesh of its name the resource says 0.
    SG::MeshLibrary::instance().clear();
    std::ostringstream again;
    Core::write(again, resource);
    EXPECT_EQ(again.str(), meshResourceRecord("torus.msh", torus, 0));
}

} // namespace
