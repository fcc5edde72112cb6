// Index batches: growing the index array, and drawing two triangles with a
// material, from the index array or from an element buffer.
#include "GLChecks.h"
#include "render/IndexBatch.h"
#include "render/States.h"
#include "StateRecords.h"
#include "support/RendererHarness.h"

#include <gtest/gtest.h>

#include <sstream>

using TestSupport::ByteWriter;

namespace {

Rend::IndexBatch filled(uint32_t capacity, std::initializer_list<uint32_t> indices)
{
    Rend::IndexBatch batch;
    batch.reserve(capacity);
    for (uint32_t i : indices)
        batch.add(i);
    return batch;
}

TEST(IndexBatch, CountStaysWithinCapacityAndReserveNeverShrinks)
{
    Rend::IndexBatch batch = filled(12, {1, 2, 3});
    batch.setCount(1000);
    EXPECT_EQ(batch.getCount(), 12u);
    batch.reserve(4);
    EXPECT_EQ(batch.getCapacity(), 12u);
    batch.setCount(3);
    batch.reserve(20);
    EXPECT_EQ(batch.getCapacity(), 20u);
    EXPECT_EQ(std::vector<uint32_t>(batch.getIndices(), batch.getIndices() + 3), (std::vector<uint32_t>{1, 2, 3}));
}

TEST(IndexBatch, AddDoublesAFullArrayAndKeepsItsIndices)
{
    Rend::IndexBatch batch = filled(3, {7, 8, 9});
    EXPECT_EQ(batch.add(10), 3u);
    EXPECT_EQ(batch.getCapacity(), 6u);
    EXPECT_EQ(std::vector<uint32_t>(batch.getIndices(), batch.getIndices() + 4), (std::vector<uint32_t>{7, 8, 9, 10}));
}

TEST(IndexBatch, AddToAnEmptyBatchMakesRoom)
{
    Rend::IndexBatch batch;
    EXPECT_EQ(batch.add(5), 0u);
    EXPECT_EQ(batch.add(6), 1u);
    EXPECT_EQ(batch.add(7), 2u);
    EXPECT_EQ(batch.getCapacity(), 4u);
    EXPECT_EQ(std::vector<uint32_t>(batch.getIndices(), batch.getIndices() + 3), (std::vector<uint32_t>{5, 6, 7}));
}

// The reach (one past the largest index in use) is what the mesh checks
// against its vertices: a stale one would let an index past them through.
TEST(IndexBatch, ReachFollowsEveryChangeOfTheIndices)
{
    Rend::IndexBatch batch;
    EXPECT_EQ(batch.getReach(), 0u);
    batch = filled(8, {4, 9, 2});
    EXPECT_EQ(batch.getReach(), 10u);
    batch.add(0xFFFFFFFFu);
    EXPECT_EQ(batch.getReach(), uint64_t{1} << 32);
    batch.setCount(2);
    EXPECT_EQ(batch.getReach(), 10u); // indices beyond the count are not in use
    batch.getIndices()[1] = 30;
    EXPECT_EQ(batch.getReach(), 31u);
    batch.setCount(0);
    EXPECT_EQ(batch.getReach(), 0u);
}

// A square of 100 x 100 pixels from (100, 100), as two triangles, in a
// view of one unit per pixel.
class IndexBatchDraw : public ::testing::Test {
protected:
    TestSupport::GLWindow window;
    const float vertices[8] = {100, 100, 200, 100, 200, 200, 100, 200};

    void SetUp() override
    {
        TestSupport::keepDriverLoaded();
        window.app.enableAllStates();
        window.app.resetStates();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 640, 0, 480, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
    }

    // A material that colours what it draws red.
    static Core::Ref<Rend::Shader> red()
    {
        ByteWriter record;
        record.u8(1).i32(2).i32(4);
        for (StateTest::Color c : {StateTest::Color{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}})
            StateTest::colour(record, c);
        record.f32(0);
        Core::Ref<Rend::MaterialState> material(new Rend::MaterialState());
        std::istringstream in(record.data());
        material->read(in);
        Core::Ref<Rend::Shader> shader(new Rend::Shader("red"));
        shader->addState(material);
        return shader;
    }

    // Pixels of the window that are pure red.
    int redPixels() const
    {
        const auto pixels = window.readPixels(0, 0, 640, 480);
        int count = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            count += pixels[i] == 255 && pixels[i + 1] == 0 && pixels[i + 2] == 0;
        return count;
    }
};

TEST_F(IndexBatchDraw, TwoTrianglesCoverTheirSquareWithTheMaterial)
{
    Rend::IndexBatch batch = filled(6, {0, 1, 2, 0, 2, 3});
    batch.setShader(red());
    batch.draw(&window.app);
    EXPECT_EQ(redPixels(), 100 * 100);
    // The material was restored: the current colour is the default's again.
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.8f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(IndexBatchDraw, BufferFlagDrawsFromTheBufferOffset)
{
    // The buffer holds the lower-right triangle after one unused index; the
    // batch's own array names the other triangle, which must not be drawn.
    const uint32_t inBuffer[] = {99, 0, 1, 2};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof inBuffer, inBuffer, GL_STATIC_DRAW);

    Rend::IndexBatch batch = filled(3, {0, 2, 3});
    batch.setShader(red());
    batch.setFlags(Rend::IndexBatch::FromBuffer);
    batch.setBufferOffset(sizeof(uint32_t));
    batch.draw(&window.app);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &buffer);

    // The lower-right half of the square, diagonal included once.
    const int drawn = redPixels();
    EXPECT_GE(drawn, 100 * 99 / 2);
    EXPECT_LE(drawn, 100 * 101 / 2);
    const auto inside = window.readPixels(180, 110, 1, 1); // below the diagonal
    const auto outside = window.readPixels(110, 180, 1, 1);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(outside[0], 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(IndexBatchDraw, ABatchWithoutMaterialDrawsWithTheCurrentState)
{
    Rend::IndexBatch batch = filled(6, {0, 1, 2, 0, 2, 3});
    glColor4f(1, 0, 0, 1);
    batch.draw(&window.app);
    EXPECT_EQ(redPixels(), 100 * 100);
}

} // namespace
