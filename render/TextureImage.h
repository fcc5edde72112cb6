#pragma once
// A texture uploaded from a decoded image: 1-D, 2-D, 3-D or a cube map by the
// image's class, with mipmaps built by GLU for filter modes 2 and above.
#include "core/Ref.h"
#include "image/Image.h"
#include "render/Texture.h"

namespace Img {
class Image2D;
}

namespace Rend {

struct TextureFormat;

class TextureImage : public Texture {
public:
    TextureImage() = default;
    explicit TextureImage(Core::Ref<Img::Image> picture) : image(std::move(picture)) {}
    ~TextureImage() override = default;

    // Filter, then the image's name, found among the loaded images by name
    // or alias; no such image leaves the texture without one.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

    // True when the image's name or alias is the key.
    bool matches(const std::string& key) const override;
    void bind() override;
    void unbind() override;
    // Uploads the image once. Nothing is made without an image, or for an
    // image whose pixels do not fit its size and format; sizes beyond the
    // driver's limits or the archive's storage budget make a texture
    // without storage. Throws
    // std::runtime_error for a 3-D or cube-map image the driver cannot take.
    void create() override;
    const std::string& getName() const override;

    Core::Ref<Img::Image> getImage() const { return image; }
    void setImage(Core::Ref<Img::Image> picture) { image = std::move(picture); }

private:
    bool create1D();
    bool create2D();
    bool create3D();
    bool createCubeMap();
    // Generates the object, binds it to `glTarget` with texturing on and
    // applies the filter mode.
    void begin(uint32_t glTarget);
    // The storage of the bound object's target at these sizes: true when the
    // driver takes them and the archive's budget has room.
    bool claim(int64_t width, int64_t height, int64_t depth, int64_t bytesPerTexel, bool mipmaps);
    // Level 0, or every level when the filter mode mipmaps, of one 2-D image
    // (or cube face) into `face`.
    void upload2D(uint32_t face, const Img::Image2D& picture, const TextureFormat& format) const;

    Core::Ref<Img::Image> image;
};

} // namespace Rend
