#pragma once
// The GL formats of a pixel-format code for texture uploads, and the pixel
// store setting that uploads rely on.
#include <cstdint>
#include <optional>

namespace Rend {

struct TextureFormat {
    uint32_t internal; // the internal format of the texture image
    uint32_t transfer; // the format of the bytes handed to GL
};

// The pair for an `Img::PixelFormat` code. A code's own enum serves as both
// formats except where GL refuses it as an internal format: green and blue
// upload into GL_RGB, BGR and BGRA into GL_RGB and GL_RGBA, and intensity
// takes its bytes as GL_LUMINANCE. Empty for codes outside 0 to 10.
std::optional<TextureFormat> textureFormat(int32_t code);

// Rows of any width upload tightly packed (GL_UNPACK_ALIGNMENT 1). Called
// once before anything is uploaded.
void initPixelStore();

} // namespace Rend
