/*
 * Implements the program choice and the scoped binding. choosePrograms and chooseGLSLProgram look
 * programs up on Rend::Renderer::current by name. BoundProgram binds one of the two references it
 * is given and unbinds that same one when destroyed.
 */
#include "effects/ProgramChoice.h"

#include "render/Extensions.h"
#include "render/Renderer.h"

namespace EFX {

bool glslPresent()
{
    const Rend::Extensions& e = Rend::extensions();
    return e.ARB_shader_objects && e.ARB_vertex_shader && e.ARB_fragment_shader;
}

void choosePrograms(const std::string& stem, Core::Ref<Rend::GLSLProgram>& glslProgram,
    Core::Ref<Rend::FragmentProgram>& fragmentProgram)
{
    // With the extension present but no current renderer, the chosen reference becomes null
    // instead of keeping its value.
    const Rend::Renderer* renderer = Rend::Renderer::current;
    if (glslPresent())
        glslProgram = renderer ? renderer->findGLSLProgram(stem + ".glsl") : nullptr;
    else if (Rend::extensions().ARB_fragment_program)
        fragmentProgram = renderer ? renderer->findFragmentProgram(stem + ".fp") : nullptr;
}

void chooseGLSLProgram(const std::string& name, Core::Ref<Rend::GLSLProgram>& glslProgram)
{
    if (glslPresent())
        glslProgram = Rend::Renderer::current ? Rend::Renderer::current->findGLSLProgram(name) : nullptr;
}

BoundProgram::BoundProgram(Rend::Renderer& r, Core::Ref<Rend::GLSLProgram> glslProgram,
    Core::Ref<Rend::FragmentProgram> fragmentProgram)
    : renderer(r)
{
    // A GLSL program takes priority; otherwise the fragment reference is bound as given. The
    // destructor makes the same choice by testing glsl.
    if (glslProgram) {
        glsl = std::move(glslProgram);
        renderer.bindGLSLProgram(glsl);
    } else {
        fragment = std::move(fragmentProgram);
        renderer.bindFragmentProgram(fragment);
    }
}

BoundProgram::~BoundProgram()
{
    if (glsl)
        renderer.unbindGLSLProgram(glsl);
    else
        renderer.unbindFragmentProgram(fragment);
}

int32_t BoundProgram::unit(std::string_view sampler, int32_t arbUnit) const
{
    return glsl ? glsl->findSampler(sampler) : arbUnit;
}

} // namespace EFX
