/*
 * Holds the process-wide extension flags and fills them once a context exists. `initExtensions`
 * loads GLEW's entry points, then walks a table that pairs each extension name with a member
 * pointer into Extensions and stores whether the driver reports that name, and finally reads the
 * driver limits. `extensions()` always returns the same object, whose flags are all false until
 * `initExtensions` runs.
 */
#include "render/Extensions.h"

#include "render/GLLimits.h"

#include <GL/glew.h>

#include <stdexcept>

namespace Rend {

namespace {

Extensions flags;

struct Flag {
    const char* name;
    bool Extensions::*field;
};

// Adding a flag needs both a member in Extensions and a row here; a member without a row stays
// false.
constexpr Flag table[] = {
    {"GL_ARB_multitexture", &Extensions::ARB_multitexture},
    {"GL_ARB_texture_env_combine", &Extensions::ARB_texture_env_combine},
    {"GL_ARB_texture_cube_map", &Extensions::ARB_texture_cube_map},
    {"GL_EXT_texture_cube_map", &Extensions::EXT_texture_cube_map},
    {"GL_EXT_texture3D", &Extensions::EXT_texture3D},
    {"GL_ARB_texture_border_clamp", &Extensions::ARB_texture_border_clamp},
    {"GL_EXT_texture_edge_clamp", &Extensions::EXT_texture_edge_clamp},
    {"GL_SGIS_texture_edge_clamp", &Extensions::SGIS_texture_edge_clamp},
    {"GL_ATI_texture_mirror_once", &Extensions::ATI_texture_mirror_once},
    {"GL_SGIS_generate_mipmap", &Extensions::SGIS_generate_mipmap},
    {"GL_EXT_texture_filter_anisotropic", &Extensions::EXT_texture_filter_anisotropic},
    {"GL_EXT_blend_minmax", &Extensions::EXT_blend_minmax},
    {"GL_EXT_blend_subtract", &Extensions::EXT_blend_subtract},
    {"GL_EXT_blend_func_separate", &Extensions::EXT_blend_func_separate},
    {"GL_ARB_vertex_buffer_object", &Extensions::ARB_vertex_buffer_object},
    {"GL_ARB_vertex_program", &Extensions::ARB_vertex_program},
    {"GL_ARB_fragment_program", &Extensions::ARB_fragment_program},
    {"GL_ARB_shader_objects", &Extensions::ARB_shader_objects},
    {"GL_ARB_vertex_shader", &Extensions::ARB_vertex_shader},
    {"GL_ARB_fragment_shader", &Extensions::ARB_fragment_shader},
    {"GL_ARB_framebuffer_object", &Extensions::ARB_framebuffer_object},
};

} // namespace

const Extensions& extensions()
{
    return flags;
}

void initExtensions()
{
    // Set before glewInit so that GLEW loads entry points even for extensions the driver does not
    // list.
    glewExperimental = GL_TRUE;
    // GLEW_ERROR_NO_GLX_DISPLAY only says that the context is not a GLX one
    // (EGL); the GL entry points are loaded all the same.
    const GLenum result = glewInit();
    if (result != GLEW_OK && result != GLEW_ERROR_NO_GLX_DISPLAY)
        throw std::runtime_error("glewInit() failed");
    // The extension string is matched name by name, never by substring.
    for (const Flag& flag : table)
        flags.*flag.field = glewGetExtension(flag.name) == GL_TRUE;
    // Read after the loader has run, in the same context as the flags.
    readGLLimits();
}

} // namespace Rend
