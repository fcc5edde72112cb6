#pragma once
// How the shader effects find their GPU programs when they are prepared: a
// GLSL program when the driver offers the GLSL extensions, else an ARB
// fragment program, else none. The choice follows the extensions alone, never
// which programs the demo holds: with the GLSL extensions a missing GLSL
// program is not replaced by the ARB one. Programs are found by exact name
// among those the current renderer holds; without a renderer none is found.
#include "core/Ref.h"
#include "render/ARBProgram.h"
#include "render/GLSLProgram.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Rend {
class Renderer;
}

namespace EFX {

// True when GL_ARB_shader_objects, GL_ARB_vertex_shader and
// GL_ARB_fragment_shader are all offered.
bool glslPresent();

// With the GLSL extensions, `glslProgram` becomes the program stem + ".glsl";
// otherwise, with GL_ARB_fragment_program, `fragmentProgram` becomes the
// program stem + ".fp"; otherwise neither changes. The reference that is not
// chosen keeps its value.
void choosePrograms(const std::string& stem, Core::Ref<Rend::GLSLProgram>& glslProgram,
    Core::Ref<Rend::FragmentProgram>& fragmentProgram);

// The GLSL-only form: with the GLSL extensions, `glslProgram` becomes the
// program of exactly that name; otherwise it keeps its value.
void chooseGLSLProgram(const std::string& name, Core::Ref<Rend::GLSLProgram>& glslProgram);

// The chosen program bound for a scope: the GLSL program when there is one,
// else the ARB fragment program; unbound again at the end of the scope.
class BoundProgram {
public:
    BoundProgram(Rend::Renderer& renderer, Core::Ref<Rend::GLSLProgram> glslProgram,
        Core::Ref<Rend::FragmentProgram> fragmentProgram);
    ~BoundProgram();
    BoundProgram(const BoundProgram&) = delete;
    BoundProgram& operator=(const BoundProgram&) = delete;

    // True on the GLSL path.
    bool isGLSL() const { return static_cast<bool>(glsl); }
    // The GLSL program on the GLSL path, else null.
    const Core::Ref<Rend::GLSLProgram>& getGLSL() const { return glsl; }
    // The texture unit of an input: on the GLSL path the unit the program
    // gave the sampler (-1 when it has none), else the fixed ARB unit.
    int32_t unit(std::string_view sampler, int32_t arbUnit) const;

private:
    Rend::Renderer& renderer;
    Core::Ref<Rend::GLSLProgram> glsl;
    Core::Ref<Rend::FragmentProgram> fragment;
};

} // namespace EFX
