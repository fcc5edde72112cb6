/*
 * Draws the Noise texture over the whole virtual screen at one texel per pixel. prepare finds the
 * texture and turns its size, which sizeOf measures for each texture kind, into a texel scale.
 * render multiplies the viewport size by that scale to get the number of repeats, converts Offset
 * from texels into texture coordinates, and draws one repeating quad in the draw mode.
 */
#include "effects/NoiseEffect.h"

#include "core/VectorVariable.h"
#include "effects/DrawMode.h"
#include "effects/EffectValues.h"
#include "effects/Frame2D.h"
#include "image/Image1D.h"
#include "image/Image2D.h"
#include "image/Image3D.h"
#include "render/InternalTexture.h"
#include "render/PBufferTexture.h"
#include "render/Renderer.h"
#include "render/TextureImage.h"

#include <GL/glew.h>

namespace EFX {

namespace {

const Math::Vector2 kNoiseOffset{0.0f, 0.0f};

struct Size {
    int32_t width = 1;
    int32_t height = 1;
};

// The texture's size in texels by its kind; 1 x 1 where it is not known.
Size sizeOf(const Rend::Texture& texture)
{
    // An image texture is measured by its image. A 3D image contributes only its width and height,
    // and an image of any other kind gives 1 x 1.
    if (const auto* image = dynamic_cast<const Rend::TextureImage*>(&texture)) {
        const Img::Image* picture = image->getImage().get();
        if (const auto* row = dynamic_cast<const Img::Image1D*>(picture))
            return {row->getWidth(), 1};
        if (const auto* plane = dynamic_cast<const Img::Image2D*>(picture))
            return {plane->getWidth(), plane->getHeight()};
        if (const auto* volume = dynamic_cast<const Img::Image3D*>(picture))
            return {volume->getWidth(), volume->getHeight()};
        return {};
    }
    if (const auto* internal = dynamic_cast<const Rend::InternalTexture*>(&texture))
        return {internal->getWidth(), internal->getHeight()};
    // A pbuffer texture without a pbuffer gives 1 x 1.
    if (const auto* target = dynamic_cast<const Rend::PBufferTexture*>(&texture))
        if (const Core::Ref<Rend::PBuffer> pbuffer = target->getPBuffer())
            return {pbuffer->getWidth(), pbuffer->getHeight()};
    return {};
}

// 1 / size in single precision; a size of 0 counts as 1, not as infinity.
float reciprocal(int32_t size)
{
    // A size of 256 gives 0.00390625.
    return size == 0 ? 1.0f : 1.0f / static_cast<float>(size);
}

} // namespace

NoiseEffect::NoiseEffect()
{
    notifyOnDrawMode(*this);
    addParameter<Core::Vector4Variable>("Color", "color", kWhite);
    addParameter<Core::Vector2Variable>("Offset", "offset position", kNoiseOffset);
    addNameVariable(*this, "Noise", "texture");
}

void NoiseEffect::prepare()
{
    noise = textureNamedBy(*this, "Noise");
    // Without a texture, the texel scale from the last prepare stays and render draws nothing.
    if (noise) {
        const Size size = sizeOf(*noise);
        texelScale = {reciprocal(size.width), reciprocal(size.height)};
    }
    prepareDrawMode();
}

void NoiseEffect::unprepare()
{
    noise.reset();
}

void NoiseEffect::render(Rend::Renderer* renderer, float time)
{
    if (!noise)
        return;
    // How often the texture repeats across and down the screen.
    const float across = static_cast<float>(renderer->getViewportWidth()) * texelScale.x;
    // A 640 x 480 viewport over a 256 x 256 texture gives 2.5 repeats across and 1.875 down, one
    // texel per pixel.
    const float down = static_cast<float>(renderer->getViewportHeight()) * texelScale.y;
    Core::Vector4Value color = preset(kWhite);
    Core::Vector2Value offset = preset(kNoiseOffset);
    getValue("Color", time, &color);
    getValue("Offset", time, &offset);
    // Offset is in texels: 64 on a 256-texel-wide texture shifts u by 0.25.
    const float u0 = offset.x * texelScale.x;
    const float v0 = offset.y * texelScale.y;

    const Frame2D frame = Frame2D::screenYDown();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    renderer->bindTexture(0, noise);
    setUpTexture({});
    // A texture that made no GL object has no target to set.
    if (const GLenum target = noise->getTarget(); target != 0) {
        // Repeat wrapping is needed because the coordinates run past 1.
        glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    drawInMode(getDrawMode(), [&] {
        glBegin(GL_QUADS);
        // The quad pairs the screen corners (0, 0) to (640, 480) with texture coordinates from
        // (u0, v0) to (u0 + across, v0 + down), tinted by Color.
        glColor4f(color.x, color.y, color.z, color.w);
        glTexCoord2f(u0, v0);
        glVertex2f(0.0f, 0.0f);
        glTexCoord2f(u0, v0 + down);
        glVertex2f(0.0f, 480.0f);
        glTexCoord2f(u0 + across, v0 + down);
        glVertex2f(640.0f, 480.0f);
        glTexCoord2f(u0 + across, v0);
        glVertex2f(640.0f, 0.0f);
        glEnd();
    });
    renderer->unbindTexture(0, noise);
}

} // namespace EFX
