/*
 * Turns decoded rows of 8-bit samples into packed pixels of an image's format, written into a 1-D
 * or 2-D image. A table of row converters, one per format code 0 to 10 and per alpha choice, is
 * built at compile time and putRow picks one for each row.
 */
#include "image/DecodedImage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace Img {

namespace {

// Bytes per pixel by format code, as Image::bytesPerPixel gives them; convert steps by this table
// while putRow strides rows by the latter.
constexpr std::array<int, 11> kBytesPerPixel = {1, 1, 1, 1, 1, 1, 2, 3, 4, 3, 4};

// The packed value of one decoded pixel in format F.
template <int32_t F, bool hasAlpha>
uint32_t pack(const uint8_t* s)
{
    const uint32_t r = s[0], g = s[1], b = s[2];
    const uint32_t a = hasAlpha ? s[3] : 255;
    // The weights sum to 255, so grey stays grey: r = g = b = 100 gives 25500 / 255 = 100.
    const uint32_t luminance = (54 * r + 182 * g + 19 * b) / 255;
    switch (F) {
    case Red:
        return r;
    case Green:
        return g;
    case Blue:
        return b;
    case Alpha:
        return hasAlpha ? a : luminance;
    case Luminance:
    case Intensity:
        return luminance;
    case LuminanceAlpha:
        // Without alpha both bytes hold the luminance (128 * 257 = 0x8080); with alpha, luminance
        // 200 and a = 128 give 100 << 8 | 128.
        return hasAlpha ? (luminance * a / 255) << 8 | a : luminance * 257;
    case RGB:
    case BGR:
        return r << 16 | g << 8 | b;
    default: // RGBA, BGRA
        // Colour is premultiplied: r = 255 with a = 128 puts 128 in the top byte.
        return (r * a / 255) << 24 | (g * a / 255) << 16 | (b * a / 255) << 8 | a;
    }
}

template <int32_t F, bool hasAlpha>
void convert(const uint8_t* samples, uint8_t* out, int32_t width)
{
    constexpr int channels = hasAlpha ? 4 : 3;
    constexpr int bytes = kBytesPerPixel[F];
    // Without alpha the samples r, g, b already sit in packed order, so a plain copy serves RGB
    // and BGR alike.
    if constexpr ((F == RGB || F == BGR) && !hasAlpha) {
        // The samples are already the packed bytes.
        std::memcpy(out, samples, static_cast<size_t>(width) * 3);
        return;
    }
    for (int32_t x = 0; x < width; ++x, samples += channels, out += bytes) {
        const uint32_t value = pack<F, hasAlpha>(samples);
        for (int i = 0; i < bytes; ++i)
            out[i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
    }
}

using RowConverter = void (*)(const uint8_t*, uint8_t*, int32_t);

template <size_t... F>
constexpr std::array<RowConverter, 2 * sizeof...(F)> converters(std::index_sequence<F...>)
{
    // Entries 0 to 10 take 3-channel rows, entries 11 to 21 take 4-channel rows.
    return {convert<F, false>..., convert<F, true>...};
}

// The row converter of a format and alpha; null for formats outside 0 to 10.
RowConverter converterFor(int32_t format, bool hasAlpha)
{
    static constexpr auto kConverters = converters(std::make_index_sequence<kBytesPerPixel.size()>());
    if (format < 0 || format >= static_cast<int32_t>(kBytesPerPixel.size()))
        return nullptr;
    // For example format 8 with alpha selects entry 8 + 11 = 19.
    return kConverters[static_cast<size_t>(format) + (hasAlpha ? kBytesPerPixel.size() : 0)];
}

} // namespace

bool DecodedImage::fits(int dimensions, int32_t width, int32_t height)
{
    constexpr int64_t kMaxPixels = int64_t{1} << 26;
    // A 1-D image takes one row, so width 1000 and height 100000 counts 1000 pixels; int64 keeps
    // 65535 * 65535 from overflowing.
    const int64_t rowsTaken = dimensions == 1 ? std::min<int64_t>(height, 1) : height;
    return width >= 0 && height >= 0 && int64_t{width} * rowsTaken <= kMaxPixels;
}

DecodedImage::DecodedImage(const std::string& name, int dimensions, int32_t w, int32_t h, int32_t f)
    : width(w), rows(h), format(f)
{
    if (dimensions == 1) {
        line = new Image1D();
        line->getName() = name;
        line->allocate(w, f);
        // Only row 0 then passes the check in putRow, whatever height was given.
        rows = 1;
    } else {
        picture = new Image2D();
        picture->getName() = name;
        picture->allocate(w, h, f);
    }
}

void DecodedImage::putRow(int32_t y, const uint8_t* samples, int channels)
{
    const RowConverter converter = converterFor(format, channels == 4);
    uint8_t* data = line ? line->getData() : picture->getData();
    // Data is null for an empty block, so a zero width or a sizeless format writes nothing.
    if (y < 0 || y >= rows || !converter || !data)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(Image::bytesPerPixel(format));
    converter(samples, data + rowBytes * static_cast<size_t>(y), width);
}

Core::Ref<Image> DecodedImage::image() const
{
    if (line)
        return line;
    return picture;
}

} // namespace Img
