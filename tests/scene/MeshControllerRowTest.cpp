// The example's mesh-controller row, streamed as the archive stores it and
// played frame by frame for longer than the example demo lasts: every model
// changes shape, the streamed face operations are built, and no position
// ever leaves the finite numbers.
#include "core/ObjectIO.h"
#include "examples/MeshControllerRow.h"
#include "examples/MeshFiles.h"
#include "scene/MeshLibrary.h"
#include "scene/Model.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace {

TEST(MeshControllerRowTest, EveryModelChangesAndStaysFinite)
{
    Example::DemoBuilder demo;
    const auto torusFor = [&demo](const std::string& model) {
        const std::string name = model + ".msh";
        demo.addMesh(name, Example::mshFile(Example::torus(1.0f, 0.35f, 32, 16, "tiles")),
            SG::Mesh::Normals | SG::Mesh::TexCoords | SG::Mesh::ClientMemory);
        return SG::MeshLibrary::instance().find(name);
    };
    std::stringstream stream;
    Core::write(stream, Example::meshControllerRow(torusFor));
    // Making the row lifted faces of its torus; the program reads the row
    // over the meshes as the archive stores them.
    SG::MeshLibrary::instance().clear();
    for (const char* model : {"morph", "lazy", "slime", "lift"})
        torusFor(model);
    const uint32_t torusVertices = SG::MeshLibrary::instance().find("lift.msh")->getVertexCount();

    Core::Ref<SG::Scene> scene(new SG::Scene);
    scene->setRoot(Core::read<SG::Group>(stream));
    const auto& models = scene->getRoot()->getChildren();
    ASSERT_EQ(models.size(), 4u);
    const auto lifted = Core::dynamicCast<SG::Model>(models[3]);

    std::map<std::string, std::vector<SG::Vertex>> atRest;
    // Frames of a tenth of a second over 32 seconds, peaks included.
    for (int frame = 0; frame <= 320; ++frame) {
        const float time = static_cast<float>(frame) / 10.0f;
        scene->update(time);
        for (const auto& node : models) {
            const auto model = Core::dynamicCast<SG::Model>(node);
            ASSERT_TRUE(model && model->getMesh());
            const auto& vertices = model->getMesh()->getVertices();
            for (const SG::Vertex& v : vertices)
                ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z))
                    << model->getName() << " at " << time << " s";
            if (frame == 0)
                atRest[model->getName()] = vertices;
            if (time == Example::kMeshControllerSwing) {
                const auto& rest = atRest[model->getName()];
                ASSERT_EQ(rest.size(), vertices.size());
                float moved = 0.0f;
                for (size_t i = 0; i < rest.size(); ++i)
                    moved = std::max(moved, (vertices[i].position - rest[i].position).length());
                EXPECT_GT(moved, 0.1f) << model->getName();
            }
        }
    }
    // 16 faces extruded and 16 bevelled, each with three copied corners.
    EXPECT_EQ(lifted->getMesh()->getVertexCount(), torusVertices + 32 * 3);
}

} // namespace
