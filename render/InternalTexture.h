#pragma once
// An empty 2-D texture of a given size, filled by rendering and copies from
// the frame buffer. Bound, it flips t so that copied pictures sample the
// right way up.
#include "image/PixelFormat.h"
#include "render/Texture.h"

namespace Rend {

class InternalTexture : public Texture {
public:
    InternalTexture();
    ~InternalTexture() override = default;

    // Filter, name, width, height, format. Once the GL object exists, the
    // sizes and format in the stream are skipped.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

    bool matches(const std::string& key) const override { return key == name; }
    void bind() override;
    void unbind() override;
    // Makes the GL object if needed and (re)specifies its storage.
    void create() override;
    const std::string& getName() const override { return name; }

    // Copies a rectangle of the current read buffer at (x, y) into level 0
    // at the offset. Nothing is copied into a texture without storage, to
    // a rectangle that does not lie within the texture, or from one that
    // lies wholly beyond every frame buffer the driver can have.
    void copyFromFrameBuffer(int32_t xoffset, int32_t yoffset, int32_t x, int32_t y, int32_t width, int32_t height);

    void setName(const std::string& n) { name = n; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    int32_t getFormat() const { return format; }
    // Size and format take effect at the next `create`.
    void setSize(int32_t w, int32_t h)
    {
        width = w;
        height = h;
    }
    void setFormat(int32_t f) { format = f; }

private:
    // Binds the object to GL_TEXTURE_2D with texturing enabled, making it
    // first when needed.
    void select();
    bool copyFits(int64_t xoffset, int64_t yoffset, int64_t x, int64_t y, int64_t w, int64_t h) const;

    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = Img::RGBA;
};

} // namespace Rend
