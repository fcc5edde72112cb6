/*
 * Registers the clear colour, accumulation colour, depth, stencil, a clear-mask enumeration and
 * the target name. Each render then selects the target and clears the buffers the mask picks,
 * using values read at the render time. The target name is read only once, in prepare at time 0,
 * so every frame switches to that fixed name while the clear values can animate.
 */
#include "effects/RenderTargetEffect.h"

#include "core/EnumVariable.h"
#include "core/FloatVariable.h"
#include "core/IntegerVariable.h"
#include "core/StringVariable.h"
#include "core/VectorVariable.h"
#include "render/Renderer.h"

namespace EFX {

RenderTargetEffect::RenderTargetEffect()
{
    addParameter<Core::Vector4Variable>("Color", "RGBA Color", Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    addParameter<Core::Vector4Variable>("Accum", "RGBA Accumulation color", Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
    addParameter<Core::FloatVariable>("Depth", "Depth clear value", 1.0f);
    addParameter<Core::IntegerVariable>("Stencil", "Stencil clear value", 0);
    // A bit set: 1 colour, 2 depth, 4 stencil.
    Core::Ref<Core::EnumVariable> mask(new Core::EnumVariable);
    const std::pair<const char*, int32_t> items[] = {
        {"(none)", 0}, {"color", 1}, {"depth", 2}, {"stencil", 4},
        {"color, depth", 3}, {"color, stencil", 5}, {"depth, stencil", 6}, {"color, depth, stencil", 7},
    };
    // Each label maps to its bit set; the combinations carry the sums of their bits, e.g. "color,
    // depth" is 1 + 2 = 3.
    for (const auto& [name, value] : items)
        mask->addEnumerator(name, value);
    // The default is the "depth" enumerator, so unless changed only the depth buffer is cleared.
    mask->setValue("depth");
    addVariable("ClearMask", mask, "Buffer clear mask");
    auto target = addParameter<Core::StringVariable>("RenderTarget", "render target", std::string("screen"));
    target->setFlag1(1);
    target->setNotify(1);
}

void RenderTargetEffect::prepare()
{
    Core::StringValue name;
    getValue("RenderTarget", 0.0f, &name);
    renderTarget = name.value;
}

void RenderTargetEffect::render(Rend::Renderer* renderer, float time)
{
    Core::IntegerValue mask;
    getValue("ClearMask", time, &mask);
    // The target switches before the mask is tested, so a mask of 0 still changes the target and
    // clears nothing.
    renderer->setRenderTarget(renderTarget);
    if (mask.value == 0)
        return;
    Core::Vector4Value color;
    Core::Vector4Value accum;
    Core::FloatValue depth;
    Core::IntegerValue stencil;
    getValue("Color", time, &color);
    getValue("Accum", time, &accum);
    getValue("Depth", time, &depth);
    getValue("Stencil", time, &stencil);
    // All four clear values are set even for buffers the mask leaves alone; clear receives the bit
    // set exactly as read.
    renderer->setClearColor(color.x, color.y, color.z, color.w);
    renderer->setClearDepth(depth.value);
    renderer->setClearStencil(stencil.value);
    renderer->setClearAccum(accum.x, accum.y, accum.z, accum.w);
    renderer->clear(mask.value);
}

} // namespace EFX
