// The bitmap and knife explosions drawn by the application on the real
// driver: sprites against a CPU model, their corners as GL transforms them
// (feedback mode), clipping at the ends of the depth range, and shards that
// leave no gap in the picture.
#include "PictureTrack.h"
#include "effects/BitmapExplosionEffect.h"
#include "effects/KnifeExplosionEffect.h"
#include "math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Core::Ref;
using Example::setChoice;
using Example::setFloat;
using Example::setInteger;
using Example::setString;
using Example::setVector2;
using TestSupport::child;
using TestSupport::Pixel;

bool lit(const uint8_t* p)
{
    return p[0] > 8 || p[1] > 8 || p[2] > 8;
}

std::string explosionArchive(const Example::Picture& picture, const char* mode)
{
    Ref<EFX::BitmapExplosionEffect> effect(new EFX::BitmapExplosionEffect);
    setString(*effect, "Texture", "pic.png");
    setString(*effect, "Particle", "white.png");
    setChoice(*effect, "DrawMode", mode);
    return TestSupport::pictureTrack({effect}, [&](Example::DemoBuilder& demo) {
        demo.addPicture("pic.png", picture);
        demo.addPicture("white.png", TestSupport::solid(4, 4, {255, 255, 255, 255}));
    });
}

// In "opaque" mode each sprite replaces what is under it: the frame shows,
// at every pixel centre, the colour of the last sprite in array order that
// covers it. Pixels within 1.5 pixels of a sprite's edge are not compared.
TEST(BitmapExplosionFrame, SpritesAtExplodeZeroMatchACpuModel)
{
    const int w = 8, h = 6;
    const Example::Picture picture = TestSupport::randomColours(w, h, 11);
    TestSupport::TrackHarness harness(explosionArchive(picture, "opaque"));
    ASSERT_EQ(child<EFX::BitmapExplosionEffect>(harness, 0).getParticles().size(), size_t{w * h});
    harness.frame(1.0f);
    const auto frame = harness.pixels();

    const double half = 2.0 / w; // in units of the unit square
    int compared = 0;
    int wrong = 0;
    for (int py = 0; py < 480; ++py)
        for (int px = 0; px < 640; ++px) {
            const double u = (px + 0.5) / 640.0, v = (py + 0.5) / 480.0;
            Pixel want{0, 0, 0, 255};
            bool nearEdge = false;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The sprite of pixel (x, y) is centred at (x / w, y / h).
                    const double dx = (std::fabs(u - static_cast<double>(x) / w) - half) * 640.0;
                    const double dy = (std::fabs(v - static_cast<double>(y) / h) - half) * 480.0;
                    if ((std::fabs(dx) < 1.5 && dy < 1.5) || (std::fabs(dy) < 1.5 && dx < 1.5))
                        nearEdge = true;
                    if (dx < 0 && dy < 0) {
                        const uint8_t* c = &picture.pixels[static_cast<size_t>((y * w + x) * 4)];
                        want = {c[0], c[1], c[2], 255};
                    }
                }
            if (nearEdge)
                continue;
            ++compared;
            const uint8_t* got = &frame[(static_cast<size_t>(py) * 640 + px) * 4];
            for (int c = 0; c < 3; ++c)
                if (std::abs(got[c] - want[c]) > 2) {
                    ++wrong;
                    break;
                }
        }
    EXPECT_GT(compared, 640 * 480 / 2);
    EXPECT_EQ(wrong, 0);
}

// The window coordinates of a point of the unit square at eye depth -z,
// through the effect's projection glOrtho(0, 1, 1, 0, 1, 10) on 640 x 480.
std::array<double, 3> toWindow(const GLfloat m[16], double x, double y, double z)
{
    const double ex = m[0] * x + m[4] * y + m[8] * z + m[12];
    const double ey = m[1] * x + m[5] * y + m[9] * z + m[13];
    const double ez = m[2] * x + m[6] * y + m[10] * z + m[14];
    const double nx = 2.0 * ex - 1.0, ny = 1.0 - 2.0 * ey, nz = -2.0 / 9.0 * ez - 11.0 / 9.0;
    return {(nx + 1.0) * 320.0, (ny + 1.0) * 240.0, (nz + 1.0) * 0.5};
}

// A row of 16 sprites, small enough to lie inside the view whole.
TEST(BitmapExplosionFrame, CornersFaceTheEyeOfTheModelView)
{
    TestSupport::TrackHarness harness(explosionArchive(TestSupport::solid(16, 1, {255, 255, 255, 255}), "src over"));
    auto& effect = child<EFX::BitmapExplosionEffect>(harness, 0);
    const auto& particles = effect.getParticles();
    ASSERT_EQ(particles.size(), 16u);
    struct Case {
        float angle, width, height, scale, explode;
    };
    const Case cases[] = {{0, 0.5f, 1, 1, 0}, {30, 1, 0.4f, 0.5f, 0.1f}, {90, 0.5f, 2, 0.5f, 0.2f},
        {-135, 0.25f, 1, 1, 0.2f}, {200, 1, 1, 0.25f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle));
        // The row (y = -0.5 at rest), stretched and turned, is moved to the
        // middle of the screen.
        const double turn = c.angle * 3.14159265358979 / 180.0;
        const double row = 0.5 * c.height * c.scale;
        const Math::Vector2 position{static_cast<float>(0.5 - row * std::sin(turn)),
            static_cast<float>(0.5 + row * std::cos(turn))};
        setVector2(effect, "Position", position.x, position.y);
        setFloat(effect, "Angle", c.angle);
        setFloat(effect, "Width", c.width);
        setFloat(effect, "Height", c.height);
        setFloat(effect, "Scale", c.scale);
        setFloat(effect, "Explode", c.explode);

        std::vector<GLfloat> feedback(4096);
        glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
        glRenderMode(GL_FEEDBACK);
        harness.frame(1.0f);
        const GLint count = glRenderMode(GL_RENDER);
        ASSERT_GT(count, 0);
        std::vector<std::array<double, 3>> drawn;
        for (GLint i = 0; i < count;) {
            ASSERT_EQ(feedback[i], GL_POLYGON_TOKEN);
            const int n = static_cast<int>(feedback[i + 1]);
            for (int k = 0; k < n; ++k)
                drawn.push_back({feedback[i + 2 + 3 * k], feedback[i + 3 + 3 * k], feedback[i + 4 + 3 * k]});
            i += 2 + 3 * n;
        }

        // The model-view that the effect sets, from GL itself; the eye's x
        // and y axes in object space are its first two rows.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(position.x, position.y, 0.0f);
        glTranslatef(0.0f, 0.0f, -5.0f);
        glRotatef(c.angle, 0.0f, 0.0f, 1.0f);
        glTranslatef(0.0f, 0.0f, 5.0f);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        glPopMatrix();
        const double r[3] = {m[0], m[4], m[8]}, up[3] = {m[1], m[5], m[9]};
        const double signs[4][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}}; // U - R, -R - U, R - U, R + U
        std::vector<std::array<double, 3>> corners;
        for (const auto& p : particles) {
            // Only the resting layout is stretched; the sprite keeps its size.
            const double centre[3] = {p.rest.x * c.width * c.scale + c.explode * p.direction.x,
                p.rest.y * c.height * c.scale + c.explode * p.direction.y, p.rest.z + c.explode * p.direction.z};
            for (const auto& s : signs) {
                double q[3];
                for (int k = 0; k < 3; ++k)
                    q[k] = centre[k] + p.size * (s[0] * r[k] + s[1] * up[k]);
                corners.push_back(toWindow(m, q[0], q[1], q[2]));
            }
        }
        const auto near = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
            return std::fabs(a[0] - b[0]) < 0.01 && std::fabs(a[1] - b[1]) < 0.01 && std::fabs(a[2] - b[2]) < 1e-5;
        };
        // Every vertex drawn is a corner, and every corner is drawn.
        for (const auto& v : drawn)
            EXPECT_TRUE(std::any_of(corners.begin(), corners.end(), [&](const auto& k) { return near(v, k); }))
                << v[0] << ", " << v[1] << ", " << v[2];
        for (const auto& k : corners)
            EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const auto& v) { return near(v, k); }))
                << k[0] << ", " << k[1] << ", " << k[2];
    }
}

class BitmapExplosionOneSprite : public ::testing::Test {
protected:
    TestSupport::TrackHarness harness{explosionArchive(TestSupport::solid(1, 1, {255, 255, 255, 255}), "src over")};
    EFX::BitmapExplosionEffect& effect = child<EFX::BitmapExplosionEffect>(harness, 0);
    const EFX::ExplosionParticle& particle = effect.getParticles().at(0);
};

// The sprite's eye depth is 5 + Explode |direction.z|: it passes the far
// plane at Explode = 5 / |direction.z| and the near plane at -4 / |direction.z|.
TEST_F(BitmapExplosionOneSprite, IsClippedBeyondTheDepthRange)
{
    const double dz = std::fabs(particle.direction.z);
    ASSERT_GT(dz, 0.98);
    struct Case {
        double explode;
        bool shown;
    };
    const Case cases[] = {{0.0, true}, {5.0 / dz * 0.999, true}, {5.0 / dz * 1.001, false}, {6.0, false},
        {-4.0 / dz * 0.999, true}, {-4.0 / dz * 1.001, false}, {-5.0, false}};
    for (const Case& c : cases) {
        const auto e = static_cast<float>(c.explode);
        // Moved so that the sprite's centre lies at the middle of the screen.
        setVector2(effect, "Position", 0.5f - (particle.rest.x + e * particle.direction.x),
            0.5f - (particle.rest.y + e * particle.direction.y));
        setFloat(effect, "Explode", e);
        harness.frame(1.0f);
        const Pixel p = harness.pixel(320, 240);
        EXPECT_EQ(lit(p.data()), c.shown) << "explode " << c.explode;
    }
}

TEST(KnifeExplosionFrame, ShardsAtExplodeZeroLeaveNoGap)
{
    Ref<EFX::KnifeExplosionEffect> knife(new EFX::KnifeExplosionEffect);
    setString(*knife, "Texture", "white.png");
    setInteger(*knife, "Knives", 16);
    setFloat(*knife, "Outline", 0.0f);
    setFloat(*knife, "Randomness", 0.5f);
    setFloat(*knife, "Gravity", 3.0f);
    TestSupport::TrackHarness harness(TestSupport::pictureTrack({knife}, [](Example::DemoBuilder& demo) {
        demo.addPicture("white.png", TestSupport::solid(8, 8, {255, 255, 255, 255}));
    }));
    auto& effect = child<EFX::KnifeExplosionEffect>(harness, 0);
    for (uint32_t seed : {1u, 2u, 3u}) {
        Math::seedRandom(seed);
        effect.prepare();
        ASSERT_GT(effect.getPieces().size(), 50u);
        // The unit square fills the whole window.
        harness.frame(1.0f);
        const auto frame = harness.pixels();
        int gaps = 0;
        for (size_t i = 0; i < frame.size(); i += 4)
            gaps += frame[i] < 250 || frame[i + 1] < 250 || frame[i + 2] < 250;
        EXPECT_EQ(gaps, 0) << "seed " << seed;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    // Thrown apart, the shards uncover the background.
    setFloat(effect, "Explode", 0.5f);
    harness.frame(1.0f);
    const auto frame = harness.pixels();
    int background = 0;
    for (size_t i = 0; i < frame.size(); i += 4)
        background += !lit(&frame[i]);
    EXPECT_GT(background, 1000);
}

} // namespace
