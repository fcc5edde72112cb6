#pragma once
// The texture through which a render target is stored in the archive and
// sampled by name. Reading one creates its target through the renderer.
// Bound, it flips t so that the target's picture samples the right way up.
#include "core/Ref.h"
#include "render/PBuffer.h"
#include "render/Texture.h"

namespace Rend {

class PBufferTexture : public Texture {
public:
    PBufferTexture();
    ~PBufferTexture() override = default;

    // Filter (unused), target name, width, height, mipmap flag. A name
    // creates the target with the renderer; an empty one leaves the texture
    // without a target.
    void read(std::istream& in) override;
    // The target's name, size and flag; without a target "", 0, 0, 0.
    void write(std::ostream& out) override;

    bool matches(const std::string& key) const override { return pbuffer && pbuffer->getName() == key; }
    void bind() override;
    void unbind() override;
    // The target owns the GL texture: nothing to make or delete here.
    void create() override {}
    void destroy() override {}
    const std::string& getName() const override;

    virtual void setPBuffer(Core::Ref<PBuffer> target) { pbuffer = std::move(target); }
    Core::Ref<PBuffer> getPBuffer() const { return pbuffer; }

private:
    Core::Ref<PBuffer> pbuffer;
};

} // namespace Rend
