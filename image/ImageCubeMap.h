#pragma once
#include "core/Ref.h"
#include "image/Image2D.h"

#include <array>
#include <cstdint>

namespace Img {

// Six face images of one size for cube-map uploads. No loader produces one.
class ImageCubeMap : public Image {
public:
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    void setSize(int32_t w, int32_t h)
    {
        width = w;
        height = h;
    }

    // Face i (0 to 5); empty outside that range or when unset.
    Core::Ref<Image2D> getFace(int32_t i) const { return valid(i) ? faces[static_cast<size_t>(i)] : nullptr; }
    void setFace(int32_t i, Core::Ref<Image2D> face)
    {
        if (valid(i))
            faces[static_cast<size_t>(i)] = std::move(face);
    }

private:
    static bool valid(int32_t i) { return i >= 0 && i < 6; }

    int32_t width = 0;
    int32_t height = 0;
    std::array<Core::Ref<Image2D>, 6> faces;
};

} // namespace Img
