#include "render/ProgramResource.h"

#include "render/ARBProgram.h"
#include "render/GLSLProgram.h"
#include "render/Renderer.h"

namespace Rend {

namespace {

// Builds the program from the resource, names it after the resource (the
// program is nameless while it compiles) and lists it with the renderer.
template <class P>
void buildProgram(Core::Resource& resource, void (Renderer::*add)(Core::Ref<P>))
{
    Core::Ref<P> program(new P());
    program->load(Core::Ref<Core::Resource>(&resource));
    program->setName(resource.getName());
    if (Renderer::current)
        (Renderer::current->*add)(program);
}

} // namespace

void GLSLResource::read(std::istream& in)
{
    Core::Resource::read(in);
    buildProgram<GLSLProgram>(*this, &Renderer::addGLSLProgram);
}

void VertexProgramResource::read(std::istream& in)
{
    Core::Resource::read(in);
    buildProgram<VertexProgram>(*this, &Renderer::addVertexProgram);
}

void FragmentProgramResource::read(std::istream& in)
{
    Core::Resource::read(in);
    buildProgram<FragmentProgram>(*this, &Renderer::addFragmentProgram);
}

} // namespace Rend
