/*
 * Builds named Rend::Shader state sets that bind a texture from the texture library, and adds them
 * to a DemoBuilder. The glow variant takes the same textured shader and adds a blend state and a
 * depth state with writes off.
 */
#include "StateSets.h"

#include "render/Shader.h"
#include "render/States.h"
#include "render/TextureLibrary.h"
#include "render/TextureState.h"

#include <stdexcept>

namespace Example {

using Core::Ref;

namespace {

Ref<Rend::Shader> textured(const std::string& name, const std::string& texture)
{
    Ref<Rend::Texture> found = Rend::TextureLibrary::instance().find(texture);
    // An unknown texture name throws std::logic_error naming both the state set and the texture,
    // so the demo build stops there.
    if (!found)
        throw std::logic_error("state set " + name + " names no texture " + texture);
    Ref<Rend::TextureState> state(new Rend::TextureState);
    state->setEnabled(true);
    state->setSamplerName(kSurfaceSampler);
    state->setTexture(found);
    Ref<Rend::Shader> shader(new Rend::Shader(name));
    shader->addState(state);
    return shader;
}

} // namespace

void addTexturedStateSet(DemoBuilder& demo, const std::string& name, const std::string& texture)
{
    demo.addStateSet(textured(name, texture));
}

void addGlowStateSet(DemoBuilder& demo, const std::string& name, const std::string& texture)
{
    Ref<Rend::Shader> shader = textured(name, texture);
    // The blend state is only enabled here; its factors are the BlendState defaults.
    Ref<Rend::BlendState> blend(new Rend::BlendState);
    blend->setEnabled(true);
    shader->addState(blend);
    Ref<Rend::ZBufferState> depth(new Rend::ZBufferState);
    // With depth writes off, overlapping glows do not cut each other out.
    depth->setDepthWrite(false);
    shader->addState(depth);
    demo.addStateSet(shader);
}

} // namespace Example
