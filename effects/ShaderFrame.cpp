/*
 * Scoped drawing state for the shader filters. Construction sets up the 2-D frame, binds the
 * program through BoundProgram and sets the colour to white. bindTexture records each binding it
 * accepts so that the destructor can release them newest first. The members' own destructors then
 * undo the program and the frame. drawQuad wraps quad in the draw mode.
 */
#include "effects/ShaderFrame.h"

#include "effects/DrawMode.h"
#include "render/Renderer.h"

#include <GL/glew.h>

#include <stdexcept>

namespace EFX {

ShaderFrame::ShaderFrame(Rend::Renderer& r, double width, double height, Core::Ref<Rend::GLSLProgram> glslProgram,
    Core::Ref<Rend::FragmentProgram> fragmentProgram)
    : renderer(r), frame(0.0, width, 0.0, height), bound(r, std::move(glslProgram), std::move(fragmentProgram))
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

ShaderFrame::~ShaderFrame()
{
    // Unwinding in reverse pairs each unbind with its bind; recorded null textures still get an
    // unbind call on their unit.
    while (unitCount > 0) {
        const auto& [unit, texture] = units[--unitCount];
        renderer.unbindTexture(unit, texture);
    }
}

void ShaderFrame::bindTexture(int32_t unit, Core::Ref<Rend::Texture> texture, TextureSetup setup)
{
    // A sampler the program lacks gives no unit: binding there, or setting
    // up whatever unit is active, would touch a texture the effect does not own.
    if (unit < 0)
        return;
    // The bound is checked before storing, which keeps writes inside the fixed array.
    if (unitCount == units.size())
        throw std::logic_error("ShaderFrame: more texture bindings than texture units");
    units[unitCount++] = {unit, texture};
    // The null entry is recorded before returning, so its unit is still released at the end.
    if (!texture)
        return;
    renderer.bindTexture(unit, texture);
    setUpTexture(setup);
}

void ShaderFrame::drawQuad(int32_t mode, float x0, float y0, float x1, float y1)
{
    drawInMode(mode, [&] { quad(x0, y0, x1, y1); });
}

void ShaderFrame::quad(float x0, float y0, float x1, float y1)
{
    glBegin(GL_QUADS);
    // The colour is also set inside the quad, so any colour change made after construction does
    // not tint it.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x0, y0);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x0, y1);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x1, y1);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x1, y0);
    glEnd();
}

} // namespace EFX
