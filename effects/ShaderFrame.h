#pragma once
// The frame that the shader filter effects draw in: the 2-D frame over a
// virtual screen of width x height units with y up, the current colour
// white, the chosen program bound, the textures bound on their units, and one
// quad in the effect's draw mode. Leaving the scope unbinds the textures in
// reverse order, then the program, then restores the frame.
#include "core/Ref.h"
#include "effects/Frame2D.h"
#include "effects/ProgramChoice.h"
#include "render/Renderer.h"
#include "render/Texture.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace EFX {

class ShaderFrame {
public:
    // A program must be set: the GLSL one is bound when there is one.
    ShaderFrame(Rend::Renderer& renderer, double width, double height, Core::Ref<Rend::GLSLProgram> glslProgram,
        Core::Ref<Rend::FragmentProgram> fragmentProgram);
    ~ShaderFrame();
    ShaderFrame(const ShaderFrame&) = delete;
    ShaderFrame& operator=(const ShaderFrame&) = delete;

    const BoundProgram& program() const { return bound; }

    // Binds the texture on the unit and sets it up. Unit -1 (a sampler that
    // the program lacks) binds nothing and is not released. A null texture on
    // a unit binds nothing, but the unit is still released at the end. A
    // frame holds at most kTextureUnits bindings: one more throws
    // std::logic_error.
    void bindTexture(int32_t unit, Core::Ref<Rend::Texture> texture, TextureSetup setup = {});

    // The quad in the draw mode, white, texture coordinates (0, 0) at
    // (x0, y0), (0, 1) at (x0, y1), (1, 1) at (x1, y1) and (1, 0) at (x1, y0).
    static void drawQuad(int32_t mode, float x0, float y0, float x1, float y1);
    // The same quad drawn once, with the blend state left as it is.
    static void quad(float x0, float y0, float x1, float y1);

private:
    Rend::Renderer& renderer;
    Frame2D frame;
    BoundProgram bound;
    // The bindings to release, in binding order, held in place: a frame of
    // a shader effect takes nothing from the heap.
    std::array<std::pair<int32_t, Core::Ref<Rend::Texture>>, Rend::Renderer::kTextureUnits> units;
    size_t unitCount = 0;
};

} // namespace EFX
