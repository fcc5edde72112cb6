// Mesh controllers on screen: a twisted model draws what the test twists
// itself, a bevelled face stands off its mesh, and a time draws the same
// pixels whenever it comes back.
#include "DeformerFixture.h"
#include "SceneWindow.h"
#include "TestMeshes.h"
#include "scene/BevelController.h"
#include "scene/Light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Math::Vector3;

class MeshControllerGLTest : public SceneTest::SceneFixture {
protected:
    SceneTest::SceneWindow window;

    void SetUp() override
    {
        SceneFixture::SetUp();
        window.setViewportSize(64, 64);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    }
};

// A scene of the model lit from the upper left.
Core::Ref<SG::Scene> litScene(const Core::Ref<SG::Model>& model)
{
    Core::Ref<SG::Node> light(new SG::DirectionalLight);
    light->setRotation({-0.6f, 0.4f, 0});
    return SceneTest::sceneOf({model, light}, nullptr);
}

std::vector<std::array<uint8_t, 4>> drawn(SceneTest::SceneWindow& window, SG::Camera* camera,
    const Core::Ref<SG::Scene>& scene, float time)
{
    SceneTest::drawScene(window, camera, scene, time);
    return SceneTest::readPixels(64, 64);
}

// The largest difference of one channel between the two pictures, and how
// many pixels differ at all.
std::pair<int, int> difference(const std::vector<std::array<uint8_t, 4>>& a, const std::vector<std::array<uint8_t, 4>>& b)
{
    int largest = 0, pixels = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int d = 0;
        for (size_t k = 0; k < 3; ++k)
            d = std::max(d, std::abs(int(a[i][k]) - int(b[i][k])));
        largest = std::max(largest, d);
        pixels += d > 0;
    }
    return {largest, pixels};
}

// A strip along y twisted about y by an angle that grows with time, against
// the same strip twisted by the test: each slice turned by (y / radius)
// times the angle, then the normals rebuilt.
TEST_F(MeshControllerGLTest, TwistedModelDrawsTheTestsOwnTwist)
{
    const float radius = 2.0f;
    const auto strip = [] {
        return SceneTest::grid({-0.6f, -2.0f}, {1.2f, 4.0f}, 3, 16, SG::Mesh::Normals | SG::Mesh::ClientMemory);
    };
    auto twist = DeformerTest::make("TwistController", {{"Axis", 1}, {"Radius", radius}});
    Core::Ref<Math::Envelope> angle(new Math::Envelope);
    angle->addKey(Math::Envelope::makeLinearKey(0.0f, 0.0f));
    angle->addKey(Math::Envelope::makeLinearKey(3.0f, 4.0f));
    Core::dynamicCast<Core::FloatVariable>(twist->find("Angle"))->setEnvelope(angle);
    const Core::Ref<SG::Model> twisted = DeformerTest::modelOf(strip(), {twist});
    const Core::Ref<SG::Scene> scene = litScene(twisted);
    const auto camera = SceneTest::cameraLookingAt({0, 0, 0}, 0.3f, 0.2f, 7.0f);

    const float times[] = {1.0f, 2.5f, 4.0f};
    std::vector<std::vector<std::array<uint8_t, 4>>> pictures;
    for (const float time : times) {
        pictures.push_back(drawn(window, camera.get(), scene, time));

        Core::Ref<SG::Mesh> mesh = strip();
        const float turn = 0.75f * time;
        for (SG::Vertex& v : mesh->getVertices()) {
            const Vector3 p = v.position;
            const float a = p.y / radius * turn;
            v.position = {p.x * std::cos(a) - p.z * std::sin(a), p.y, p.x * std::sin(a) + p.z * std::cos(a)};
        }
        mesh->computeFacePlanes();
        mesh->computeVertexNormals();
        Core::Ref<SG::Model> own(new SG::Model);
        own->setMesh(mesh);
        const auto [largest, pixels] = difference(pictures.back(), drawn(window, camera.get(), litScene(own), time));
        EXPECT_LE(largest, 1) << "at " << time << " s, " << pixels << " pixels differ";
    }
    EXPECT_GT(difference(pictures[0], pictures[1]).second, 50) << "the twist grows";
    // Each frame deforms from the rest shape: going back in time gives the
    // same pixels.
    for (const size_t i : {0u, 2u, 1u, 0u})
        EXPECT_EQ(difference(pictures[i], drawn(window, camera.get(), scene, times[i])), (std::pair<int, int>{0, 0}))
            << "again at " << times[i] << " s";
}

// The point of the scene seen at the pixel under the screen point, from the
// depth buffer; nothing seen leaves depth 1.
std::pair<float, Vector3> seenAt(const SceneTest::View& view, const SceneTest::ScreenPoint& p)
{
    const int x = int(p[0]), y = int(p[1]);
    float depth = 0;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    double w[3];
    gluUnProject(x + 0.5, y + 0.5, depth, view.modelView, view.projection, view.viewport, &w[0], &w[1], &w[2]);
    return {depth, Vector3{float(w[0]), float(w[1]), float(w[2])}};
}

// A bevel shifting one face of a flat grid by (1, 1, 1): where the
// face was there is a hole, and where its copy went the depth shows it.
TEST_F(MeshControllerGLTest, BevelledFaceStandsOffItsMesh)
{
    Core::Ref<SG::Mesh> mesh =
        SceneTest::grid({-1.0f, -1.0f}, {2.0f, 2.0f}, 4, 4, SG::Mesh::Normals | SG::Mesh::ClientMemory);
    const int32_t face = 2 * (1 * 4 + 1); // the lower triangle of the second square of the second row
    const Vector3 shift{1, 1, 1};
    std::vector<Vector3> copy;
    Vector3 centre{0, 0, 0};
    for (const uint32_t i : mesh->getFaces()[face].indices) {
        copy.push_back(mesh->getVertices()[i].position + shift);
        centre = centre + mesh->getVertices()[i].position * (1.0f / 3.0f);
    }

    Core::Ref<SG::Model> model(new SG::Model);
    model->setMesh(mesh);
    auto bevel = Core::dynamicCast<SG::BevelController>(Core::CreatorRegistry::instance().create("BevelController"));
    ASSERT_TRUE(bevel);
    model->addController(bevel);
    const auto constant = [](float value) {
        Core::Ref<Math::Envelope> e(new Math::Envelope);
        e->addKey(Math::Envelope::makeLinearKey(value, 0.0f));
        return e;
    };
    ASSERT_EQ(bevel->addOperation(face, constant(1.0f), constant(1.0f), {1, 1, 1}), 0);
    const auto camera = SceneTest::cameraLookingAt({0, 0, 0}, -0.4f, 0.5f, 6.0f);
    const Core::Ref<SG::Scene> scene = litScene(model);

    for (const float time : {0.0f, 3.0f}) {
        const SceneTest::View view = SceneTest::drawScene(window, camera.get(), scene, time);
        const auto hole = view.project(centre);
        const auto lifted = view.project(centre + shift);
        ASSERT_LT(SceneTest::insideBy(view.project(copy), hole[0], hole[1]), -2.0) << "the copy covers the hole";
        EXPECT_EQ(seenAt(view, hole).first, 1.0f) << time;
        EXPECT_NEAR(seenAt(view, lifted).second.z, 1.0f, 0.01f) << time;
        EXPECT_NEAR(seenAt(view, view.project(centre + Vector3{-0.5f, 0, 0})).second.z, 0.0f, 0.01f) << time;
    }
}

} // namespace
