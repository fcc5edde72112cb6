// The example's deformer row, played frame by frame for longer than the
// example demo lasts: every model is reshaped, and no position ever leaves
// the finite numbers.
#include "examples/DeformerRow.h"
#include "math/Perlin.h"
#include "scene/Model.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(DeformerRowTest, EveryModelDeformsAndStaysFinite)
{
    // Filled as the program fills it at start.
    Math::Perlin::instance().init(0);
    Example::DemoBuilder demo;
    Core::Ref<SG::Scene> scene(new SG::Scene);
    scene->setRoot(Example::deformerRow(demo));
    const auto& models = scene->getRoot()->getChildren();
    ASSERT_EQ(models.size(), 12u);

    const auto moved = [](const SG::Model& model) {
        const auto& rest = model.getRestPositions();
        const auto& vertices = model.getMesh()->getVertices();
        for (size_t i = 0; i < rest.size(); ++i)
            if ((vertices[i].position - rest[i]).length() > 1e-3f)
                return true;
        return false;
    };
    // Frames of a tenth of a second over 32 seconds, peaks included.
    for (int frame = 0; frame <= 320; ++frame) {
        const float time = static_cast<float>(frame) / 10.0f;
        scene->update(time);
        for (const auto& node : models) {
            const auto model = Core::dynamicCast<SG::Model>(node);
            ASSERT_TRUE(model && model->getMesh());
            for (const SG::Vertex& v : model->getMesh()->getVertices())
                ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z))
                    << model->getName() << " at " << time << " s";
            if (time == Example::kDeformerSwing / 2.0f) {
                EXPECT_TRUE(moved(*model)) << model->getName();
            }
        }
    }
}

} // namespace
