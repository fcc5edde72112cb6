#pragma once
#include "core/Ref.h"
#include "effects/Effect.h"
#include "render/ARBProgram.h"
#include "render/GLSLProgram.h"
#include "render/Texture.h"

namespace Rend {
class Renderer;
}

namespace EFX {

// The blurs through the demo's GPU program of their stem (".glsl", else
// ".fp"): Iterations pairs of a horizontal and a vertical pass, each one
// quad through the program into the scratch rectangle (destination pixels,
// y down) copied into the Destination internal texture; the first pass reads
// the Source, every later one the Destination. The program gets "factor"
// (ARB local parameter 0) and the pass step "scale", (1 / w, 0) or
// (0, 1 / h) (local parameter 1), and reads its input on the sampler
// "Texture0". Iterations are clamped to kBlurIterationLimit.
//
// The program blur gives the input on units 2, 1 and 0 to an ARB program
// and wraps it with clamp. The glow's first pass gets Multiply as "factor"
// and Color as "color" (local parameter 2), every later pass Factor and
// black; its input goes to unit 0 alone on the ARB path and wraps with repeat.
class ProgramBlurEffect : public Effect {
public:
    // Resolves Source and Destination, then chooses the program, at time 0.
    void prepare() override;
    void render(Rend::Renderer* renderer, float time) override;

    // The destination-sized quads a render at the time draws, each copied
    // into the destination; 0 while a texture or the program is missing.
    int64_t quadsAt(float time) const;
    const Core::Ref<Rend::Texture>& getDestination() const { return destination; }
    bool isGlow() const { return glow; }

protected:
    // Registers the variables of the blur, or of the glow.
    explicit ProgramBlurEffect(bool glow);
    void dropPrograms();

    Core::Ref<Rend::Texture> source;
    Core::Ref<Rend::Texture> destination;

private:
    // Iterations at the time, clamped to 0 .. kBlurIterationLimit.
    int32_t iterationsAt(float time) const;

    bool glow;
    Core::Ref<Rend::GLSLProgram> glslProgram;
    Core::Ref<Rend::FragmentProgram> fragmentProgram;
};

} // namespace EFX
