#pragma once
// The scratch area of the blurs that pass through the frame buffer: the 2-D
// frame over the destination texture's pixels (y up or y down), with
// viewport and scissor box on the destination-sized rectangle (no larger
// than the driver's largest viewport) at the lower-left corner of the
// current viewport and the scissor test on. Each pass is drawn there and
// copied into the destination. Leaving the scope sets viewport and scissor
// box to the earlier viewport rectangle and restores the 2-D frame; the
// rectangle keeps the last pass.
#include "core/Ref.h"
#include "effects/Frame2D.h"
#include "render/InternalTexture.h"

#include <array>
#include <cstdint>

namespace EFX {

class ScratchFrame {
public:
    enum class Axis { YUp, YDown };

    // The destination must have a width and a height of at least 1.
    ScratchFrame(Rend::InternalTexture& destination, Axis axis);
    ~ScratchFrame();
    ScratchFrame(const ScratchFrame&) = delete;
    ScratchFrame& operator=(const ScratchFrame&) = delete;

    // Copies the rectangle into the whole destination.
    void copy() const;

private:
    Rend::InternalTexture& destination;
    std::array<int32_t, 4> viewport; // x, y, width, height before the frame
    Frame2D frame;
};

// The texture as an internal texture that a blur can draw into; null for
// another kind of texture and for an empty one (width or height below 1),
// into which the blurs draw nothing and change no GL state.
Rend::InternalTexture* scratchDestination(const Core::Ref<Rend::Texture>& texture);

} // namespace EFX
