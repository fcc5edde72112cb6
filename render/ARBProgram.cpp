/*
 * Wraps an ARB assembly program for one target, vertex or fragment, each paired with its extension
 * flag. The source from load is kept, so bind can compile it again whenever the id is no longer a
 * program. compile, bind, unbind and destroy do nothing while available() is false.
 */
#include "render/ARBProgram.h"

#include <GL/glew.h>

#include <stdexcept>

namespace Rend {

ARBProgram::ARBProgram(uint32_t glTarget, bool Extensions::*flag) : target(glTarget), extension(flag) {}

ARBProgram::~ARBProgram()
{
    if (id != 0)
        destroy();
}

bool ARBProgram::isProgram() const
{
    return id != 0 && glIsProgramARB(id) == GL_TRUE;
}

void ARBProgram::load(const Core::Ref<Core::Resource>& resource)
{
    source = textOf(resource);
    compile();
}

void ARBProgram::compile()
{
    if (!available())
        return;
    // Clears pending errors so that the check below reports only this program's load.
    drainErrors();
    if (!isProgram())
        glGenProgramsARB(1, &id);
    glBindProgramARB(target, id);
    glEnable(target);
    glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(source.size()), source.data());
    glDisable(target);
    // A rejected source throws with the driver's error string, or with an empty message when there
    // is none.
    if (glGetError() != GL_NO_ERROR) {
        const auto* log = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
        throw std::runtime_error(log ? log : "");
    }
}

void ARBProgram::bind()
{
    if (!available())
        return;
    // Builds the program on first bind, and again after destroy.
    if (!isProgram())
        compile();
    glBindProgramARB(target, id);
    glEnable(target);
}

void ARBProgram::unbind()
{
    if (!available() || !isProgram())
        return;
    glDisable(target);
    glBindProgramARB(target, 0);
}

void ARBProgram::destroy()
{
    if (!available() || !isProgram())
        return;
    glDeleteProgramsARB(1, &id);
    // Zero marks no program, so the destructor skips it and bind compiles again.
    id = 0;
}

VertexProgram::VertexProgram() : ARBProgram(GL_VERTEX_PROGRAM_ARB, &Extensions::ARB_vertex_program) {}

FragmentProgram::FragmentProgram() : ARBProgram(GL_FRAGMENT_PROGRAM_ARB, &Extensions::ARB_fragment_program) {}

void FragmentProgram::setLocalParameter1f(uint32_t index, float x)
{
    // Unused components are zero: setLocalParameter1f(2, 0.5) sets parameter 2 to (0.5, 0, 0, 0).
    setLocalParameter4f(index, x, 0.0f, 0.0f, 0.0f);
}

void FragmentProgram::setLocalParameter2f(uint32_t index, float x, float y)
{
    setLocalParameter4f(index, x, y, 0.0f, 0.0f);
}

void FragmentProgram::setLocalParameter3f(uint32_t index, float x, float y, float z)
{
    setLocalParameter4f(index, x, y, z, 0.0f);
}

void FragmentProgram::setLocalParameter4f(uint32_t index, float x, float y, float z, float w)
{
    if (extensions().ARB_fragment_program)
        glProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, index, x, y, z, w);
}

} // namespace Rend
