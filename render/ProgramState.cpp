/*
 * Stores a program state as the base state's record followed by one string, the program's name.
 * Programs must already be listed when the state is read, or it holds null.
 */
#include "render/ProgramState.h"

#include "core/Stream.h"
#include "render/Renderer.h"

namespace Rend {

namespace {

Core::Ref<Program> findProgram(const std::string& name)
{
    const Renderer* renderer = Renderer::current;
    if (name.empty() || !renderer)
        return nullptr;
    if (auto fragment = renderer->findFragmentProgram(name))
        return fragment;
    if (auto vertex = renderer->findVertexProgram(name))
        return vertex;
    return renderer->findGLSLProgram(name);
}

} // namespace

void ProgramState::read(std::istream& in)
{
    State::read(in);
    program = findProgram(Core::readString(in));
}

void ProgramState::write(std::ostream& out)
{
    State::write(out);
    // A state without a program writes an empty name, which reads back as null.
    Core::writeString(out, program ? program->getName() : std::string());
}

} // namespace Rend
