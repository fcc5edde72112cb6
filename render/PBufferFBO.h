#pragma once
// A render target on a framebuffer object in the window's own context: an
// RGBA8 texture with a depth-stencil renderbuffer. The target keeps its own
// viewport and scissor, which `begin` loads and `end` stores, restoring the
// window's. A mipmapped target rebuilds its levels at each `end`.
#include "render/PBuffer.h"
#include "render/TextureStorage.h"

#include <array>

namespace Rend {

class PBufferFBO : public PBuffer {
public:
    PBufferFBO() = default;
    ~PBufferFBO() override;

    // Width, height and mipmap flag are kept even when the driver cannot
    // make the target (no framebuffer objects, a size it does not take) or
    // the archive's storage budget refuses it.
    void create(int32_t width, int32_t height, uint8_t mipmap) override;
    // Ends drawing into the target first, if it is current.
    void destroy() override;
    void begin() override;
    void end() override;
    void bindTexture() override;
    void unbindTexture() override;

    // True when the GL objects exist.
    bool valid() const { return framebuffer != 0; }
    uint32_t getTextureId() const { return texture; }

private:
    // A viewport or scissor box and whether the scissor test is on.
    struct Area {
        std::array<int32_t, 4> viewport{};
        std::array<int32_t, 4> scissor{};
        bool scissorTest = false;
    };
    static Area currentArea();
    static void loadArea(const Area& area);
    void buildMipmaps() const;

    uint32_t texture = 0;
    uint32_t depthStencil = 0;
    uint32_t framebuffer = 0;
    StorageClaim storage;
    bool drawing = false;
    Area own;    // the target's, while it is not current
    Area window; // the window's, while the target is current
};

} // namespace Rend
