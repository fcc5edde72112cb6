#pragma once
// The OpenGL extensions that select the renderer's code paths, read from the
// driver's extension string once the context exists.

namespace Rend {

struct Extensions {
    bool ARB_multitexture = false;
    bool ARB_texture_env_combine = false;
    bool ARB_texture_cube_map = false;
    bool EXT_texture_cube_map = false;
    bool EXT_texture3D = false;
    bool ARB_texture_border_clamp = false;
    bool EXT_texture_edge_clamp = false;
    bool SGIS_texture_edge_clamp = false;
    bool ATI_texture_mirror_once = false;
    bool SGIS_generate_mipmap = false;
    bool EXT_texture_filter_anisotropic = false;
    bool EXT_blend_minmax = false;
    bool EXT_blend_subtract = false;
    bool EXT_blend_func_separate = false;
    bool ARB_vertex_buffer_object = false;
    bool ARB_vertex_program = false;
    bool ARB_fragment_program = false;
    bool ARB_shader_objects = false;
    bool ARB_vertex_shader = false;
    bool ARB_fragment_shader = false;
    bool ARB_framebuffer_object = false;
};

// The flags of the context that `initExtensions` last ran in.
const Extensions& extensions();

// Loads the GL entry points for the current context and reads the flags
// and the driver's limits (render/GLLimits.h).
// Throws std::runtime_error "glewInit() failed" when the loader refuses the
// context.
void initExtensions();

} // namespace Rend
