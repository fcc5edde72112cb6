// Node transforms against the GL driver's own matrices: each level of a
// chain is what glTranslatef, glRotatef and glScalef build for its pose.
#include "scene/Group.h"
#include "support/GLContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

struct Level {
    Math::Vector3 position{};
    Math::Vector3 pivot{};
    Math::Vector3 rotation{};
    Math::Vector3 scale{1, 1, 1};
};

// The model-view matrix after the calls for each level, as (row, column) of
// the matrix GL applies to points. Heading turns about Y, pitch about X,
// bank about Z, each the other way from glRotatef.
Math::Matrix4 glChain(const std::vector<Level>& chain)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (const Level& p : chain) {
        glTranslatef(p.position.x, p.position.y, p.position.z);
        glTranslatef(p.pivot.x, p.pivot.y, p.pivot.z);
        glRotatef(-p.rotation.x * kDegreesPerRadian, 0, 1, 0);
        glRotatef(-p.rotation.y * kDegreesPerRadian, 1, 0, 0);
        glRotatef(-p.rotation.z * kDegreesPerRadian, 0, 0, 1);
        glScalef(p.scale.x, p.scale.y, p.scale.z);
        glTranslatef(-p.pivot.x, -p.pivot.y, -p.pivot.z);
    }
    float columnMajor[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, columnMajor);
    Math::Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.at(r, c) = columnMajor[4 * c + r];
    return m;
}

// A chain of groups with the poses, updated from its root; returns the last.
Core::Ref<SG::Node> nodeChain(const std::vector<Level>& chain, Core::Ref<SG::Node>& root)
{
    Core::Ref<SG::Node> last;
    for (const Level& p : chain) {
        Core::Ref<SG::Node> node(new SG::Group);
        node->setPosition(p.position);
        node->setPivotPoint(p.pivot);
        node->setRotation(p.rotation);
        node->setScale(p.scale);
        if (last)
            last->addChild(node);
        else
            root = node;
        last = node;
    }
    root->updateAll(0.0f);
    return last;
}

class TransformGLTest : public ::testing::Test {
protected:
    TestSupport::GLContext context;
};

TEST_F(TransformGLTest, WorldMatricesMatchTheDriver)
{
    const struct {
        const char* what;
        std::vector<Level> chain;
    } cases[] = {
        {"pivot with scale", {{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 2, 2}}}},
        {"heading alone", {{{0, 0, 0}, {0, 0, 0}, {0.7f, 0, 0}}}},
        {"pitch alone", {{{0, 0, 0}, {0, 0, 0}, {0, -1.3f, 0}}}},
        {"bank alone", {{{0, 0, 0}, {0, 0, 0}, {0, 0, 2.2f}}}},
        {"all three with the rest", {{{1, -2, 3}, {0.5f, 1, -1}, {0.7f, -1.3f, 2.2f}, {2, 0.5f, 3}}}},
        {"parent and child", {{{10, 0, 0}}, {{1, 2, 3}}}},
        {"three levels",
            {{{10, 0, 0}, {0, 0, 0}, {0.3f, 0, 0}, {2, 2, 2}}, {{1, 2, 3}, {1, 1, 0}, {0, 0.4f, -0.2f}, {1, -1, 0.5f}},
                {{0, 5, 0}, {0, 0, 2}, {1.1f, 0.1f, 0}, {3, 1, 1}}}},
    };
    for (const auto& c : cases) {
        Core::Ref<SG::Node> root;
        auto node = nodeChain(c.chain, root);
        const Math::Matrix4 expected = glChain(c.chain);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(node->getWorldMatrix().m[i], expected.m[i], 2e-5f * (1.0f + std::abs(expected.m[i])))
                << c.what << ", element " << i;
        // The origin's place is the matrix's translation column.
        EXPECT_EQ(node->getWorldPosition().x, node->getWorldMatrix().m[3]) << c.what;
        EXPECT_EQ(node->getWorldPosition().y, node->getWorldMatrix().m[7]) << c.what;
        EXPECT_EQ(node->getWorldPosition().z, node->getWorldMatrix().m[11]) << c.what;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TransformGLTest, PinnedValues)
{
    Core::Ref<SG::Node> root;
    auto child = nodeChain({{{10, 0, 0}}, {{1, 2, 3}}}, root);
    EXPECT_EQ(child->getWorldPosition().x, 11.0f);
    EXPECT_EQ(child->getWorldPosition().y, 2.0f);
    EXPECT_EQ(child->getWorldPosition().z, 3.0f);

    // Pivot (1, 0, 0) and scale 2: the pivot stays, the origin moves to -1.
    auto pivoted = nodeChain({{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 2, 2}}}, root);
    const Math::Vector3 pivot = Math::Vector3::transform({1, 0, 0}, pivoted->getWorldMatrix());
    EXPECT_FLOAT_EQ(pivot.x, 1.0f);
    EXPECT_FLOAT_EQ(pivoted->getWorldPosition().x, -1.0f);

    // Headings of 0.5 and 1.07 make a quarter turn: the world matrix's third
    // row is (1, 0, 0) and the world rotation the sum of the levels'.
    auto turned = nodeChain({{{0, 0, 0}, {0, 0, 0}, {0.5f, 0, 0}}, {{1, 2, 3}, {0, 0, 0}, {1.0707963f, 0, 0}}}, root);
    Math::Vector3 z;
    turned->getWorldAxisZ(z);
    EXPECT_NEAR(z.x, 1.0f, 1e-6f);
    EXPECT_NEAR(z.y, 0.0f, 1e-6f);
    EXPECT_NEAR(z.z, 0.0f, 1e-6f);
    EXPECT_NEAR(turned->getWorldPosition().x, std::cos(0.5f) - 3.0f * std::sin(0.5f), 1e-5f);
    EXPECT_NEAR(turned->getWorldPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(turned->getWorldPosition().z, std::sin(0.5f) + 3.0f * std::cos(0.5f), 1e-5f);
    EXPECT_FLOAT_EQ(turned->getWorldRotation().x, 1.5707963f);
}

} // namespace
