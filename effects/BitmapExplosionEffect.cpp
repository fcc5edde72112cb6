/*
 * Turns each pixel of the picture that Texture names into a sprite drawn with the Particle
 * texture. prepare resolves both textures. When Texture is an image texture over a 2D image,
 * prepare also builds one particle per pixel, holding a resting place on a plane at depth 5, the
 * pixel's colour and a jittered outward direction. render reads the animated parameters, sets up
 * the frame and leaves the drawing to drawParticles. drawParticles moves each particle by Explode
 * along its direction and emits a quad facing the eye.
 */
#include "effects/BitmapExplosionEffect.h"

#include "core/FloatVariable.h"
#include "core/TypeName.h"
#include "core/VectorVariable.h"
#include "effects/CountLimit.h"
#include "effects/DrawMode.h"
#include "effects/EffectValues.h"
#include "effects/Frame2D.h"
#include "image/Image2D.h"
#include "math/Random.h"
#include "render/Renderer.h"
#include "render/TextureImage.h"

#include <GL/glew.h>

#include <string>

namespace EFX {

namespace {
const Math::Vector2 kBitmapCentre{0.5f, 0.5f};
} // namespace

BitmapExplosionEffect::BitmapExplosionEffect()
{
    notifyOnDrawMode(*this);
    addNameVariable(*this, "Texture", "texture");
    addNameVariable(*this, "Particle", "texture");
    addParameter<Core::Vector2Variable>("Position", "position", kBitmapCentre);
    addParameter<Core::Vector4Variable>("Color", "RGBA color", kWhite);
    shapesPreparation(*addParameter<Core::FloatVariable>("Width", "width", 1.0f));
    shapesPreparation(*addParameter<Core::FloatVariable>("Height", "height", 1.0f));
    addParameter<Core::FloatVariable>("Angle", "angle", 0.0f);
    // Flagged to notify, so setting Scale calls the owner's unprepare and then its prepare.
    addParameter<Core::FloatVariable>("Scale", "scale", 1.0f)->setNotify(1);
    addParameter<Core::FloatVariable>("Explode", "explode state", 0.0f);
}

void BitmapExplosionEffect::prepare()
{
    // Loading prepares twice: what an earlier prepare built is replaced.
    particles.clear();
    texture = textureNamedBy(*this, "Texture");
    particleTexture = textureNamedBy(*this, "Particle");
    prepareDrawMode();

    const auto* textureImage = dynamic_cast<const Rend::TextureImage*>(texture.get());
    // Without an image texture over a 2D image no particles are built, and render then draws
    // nothing.
    if (!textureImage)
        return;
    const auto image = Core::dynamicCast<Img::Image2D>(textureImage->getImage());
    if (!image)
        return;
    const int32_t w = image->getWidth();
    const int32_t h = image->getHeight();
    // The pixel count is taken in double so that large sizes cannot overflow; a 1024 x 1024
    // picture counts 1,048,576 particles.
    checkItemCount(Core::typeName<BitmapExplosionEffect>(), *this, "Texture",
        "\"" + texture->getName() + "\" (" + std::to_string(w) + " x " + std::to_string(h) + ")",
        static_cast<double>(w) * static_cast<double>(h), kItemLimit, "particles");
    particles.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Half a sprite's side, independent of the height: for w = 64 it is 0.03125, so each sprite
    // spans 0.0625, four times the 1/64 resting spacing before Width and Scale apply.
    const float size = 2.0f * (1.0f / static_cast<float>(w));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t p = image->getPixel(x, y);
            ExplosionParticle particle;
            // Centred on the origin: for w = 4 the columns sit at -0.5, -0.25, 0 and 0.25.
            particle.rest = {static_cast<float>(x) / static_cast<float>(w) - 0.5f,
                static_cast<float>(y) / static_cast<float>(h) - 0.5f, -5.0f};
            // Red is read from the top byte and alpha from the lowest, so 0xFF000080 gives red 1
            // and alpha about 0.5.
            particle.color = {static_cast<float>((p >> 24) & 255u) / 255.0f,
                static_cast<float>((p >> 16) & 255u) / 255.0f, static_cast<float>((p >> 8) & 255u) / 255.0f,
                static_cast<float>(p & 255u) / 255.0f};
            const float r1 = 2.0f * Math::random01() - 1.0f;
            const float r2 = 2.0f * Math::random01() - 1.0f;
            // Because z is -5 and x and y stay within 0.5, directions point mostly along -z. Rest
            // (0.25, 0, -5) gives about (0.05, 0, -1), before 0.3 times r1 and r2 is added to x
            // and y.
            Math::Vector3 n = particle.rest;
            n.normalize();
            particle.direction = {n.x + 0.3f * r1, n.y + 0.3f * r2, n.z};
            particle.size = size;
            particles.push_back(particle);
        }
}

void BitmapExplosionEffect::unprepare()
{
    particles.clear();
    particleTexture.reset();
    texture.reset();
}

void BitmapExplosionEffect::render(Rend::Renderer* renderer, float time)
{
    if (!texture || !particleTexture || particles.empty())
        return;
    const Core::Vector4Value color = valueAt(*this, "Color", time, kWhite);
    // The negated test also skips drawing for a NaN alpha, and likewise for a NaN scale below.
    if (!(color.w > 0.0f))
        return;
    const float scale = valueAt(*this, "Scale", time, 1.0f).value;
    if (!(scale > 0.0f))
        return;
    const Core::Vector2Value position = valueAt(*this, "Position", time, kBitmapCentre);
    const float width = valueAt(*this, "Width", time, 1.0f).value;
    const float height = valueAt(*this, "Height", time, 1.0f).value;
    const float angle = valueAt(*this, "Angle", time, 0.0f).value;
    const float explode = valueAt(*this, "Explode", time, 0.0f).value;

    // The unit square, y down; at rest the particles lie at depth 5.
    const Frame2D frame(0.0, 1.0, 1.0, 0.0, 1.0, 10.0);
    turnAtDepth({position.x, position.y}, angle, 5.0f);
    renderer->bindTexture(0, particleTexture);
    setUpTexture({.repeat = true});
    // Width and Scale stretch only the resting layout; the sprite size stays 2 / w.
    const float scaleX = width * scale;
    const float scaleY = height * scale;
    const Math::Vector4 tint{color.x, color.y, color.z, color.w};
    drawInMode(getDrawMode(), [&] { drawParticles(scaleX, scaleY, explode, tint); });
    renderer->unbindTexture(0, particleTexture);
}

void BitmapExplosionEffect::drawParticles(float scaleX, float scaleY, float explode, const Math::Vector4& color)
{
    // The eye's x and y axes in object space, from the first two rows of the
    // model-view's rotation: the sprites face the eye whatever the Angle.
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const Math::Vector3 right{m[0], m[4], m[8]};
    const Math::Vector3 up{m[1], m[5], m[9]};
    // With unit right and up vectors, the corners run top-left, bottom-left, bottom-right,
    // top-right, and texCoords pairs with them in the same order.
    const Math::Vector3 corners[4] = {up - right, Math::Vector3{} - right - up, right - up, right + up};
    const GLfloat texCoords[4][2] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};

    glBegin(GL_QUADS);
    for (ExplosionParticle& p : particles) {
        // The result is kept for getParticles. With explode 2, scaleX 1 and rest (0.25, 0, -5), a
        // direction of about (0.05, 0, -1) moves the particle to about (0.35, 0, -7).
        p.position = {p.rest.x * scaleX + explode * p.direction.x, p.rest.y * scaleY + explode * p.direction.y,
            p.rest.z + explode * p.direction.z};
        // The Color parameter tints each pixel's own colour, component by component.
        glColor4f(color.x * p.color.x, color.y * p.color.y, color.z * p.color.z, color.w * p.color.w);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2fv(texCoords[k]);
            glVertex3f(p.position.x + p.size * corners[k].x, p.position.y + p.size * corners[k].y,
                p.position.z + p.size * corners[k].z);
        }
    }
    glEnd();
}

} // namespace EFX
