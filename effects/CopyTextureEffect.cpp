/*
 * Prepare resolves the Destination name to a texture once; render scales Position from the virtual
 * screen to the current viewport, turns y up and copies the rectangle centred there into that
 * texture.
 */
#include "effects/CopyTextureEffect.h"

#include "core/Convert.h"
#include "core/StringVariable.h"
#include "core/VectorVariable.h"
#include "render/InternalTexture.h"
#include "render/TextureLibrary.h"

#include <GL/glew.h>

namespace EFX {

CopyTextureEffect::CopyTextureEffect()
{
    addParameter<Core::Vector2Variable>("Position", "position", Math::Vector2{320.0f, 240.0f});
    auto name = addParameter<Core::StringVariable>("Destination", "internal texture", std::string());
    name->setFlag1(1);
    name->setNotify(1);
}

void CopyTextureEffect::prepare()
{
    Core::StringValue name;
    getValue("Destination", 0.0f, &name);
    destination = Rend::TextureLibrary::instance().find(name.value);
}

void CopyTextureEffect::render(Rend::Renderer*, float time)
{
    // A missing texture, or one that is not an internal texture, copies nothing.
    auto* target = dynamic_cast<Rend::InternalTexture*>(destination.get());
    if (!target)
        return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float sx = static_cast<float>(viewport[2]) / 640.0f;
    const float sy = static_cast<float>(viewport[3]) / 480.0f;
    const int32_t top = viewport[1] + viewport[3];
    Core::Vector2Value position;
    getValue("Position", time, &position);
    const int32_t width = target->getWidth();
    const int32_t height = target->getHeight();
    // The virtual point, stretched over the viewport with y turned up, is
    // the rectangle's centre. Summed wide: a position from data may be huge.
    const int64_t x = int64_t{Core::saturatingInt(position.x * sx)} - width / 2 + viewport[0];
    // With viewport 0, 0, 1280, 960, Position 320, 240 and a 256 x 128 texture: sx = sy = 2, x =
    // 640 - 128 = 512, y = 960 - 480 - 64 = 416.
    const int64_t y = int64_t{top} - Core::saturatingInt(position.y * sy) - height / 2;
    target->copyFromFrameBuffer(0, 0, Core::saturatingInt(static_cast<double>(x)),
        Core::saturatingInt(static_cast<double>(y)), width, height);
}

} // namespace EFX
