#include "image/ImageLoaderPNG.h"

#include "image/DecodedImage.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

namespace Img {

namespace {

// Deflate cannot expand data by more than about 1032 times, so no honest PNG
// holds more filtered image bytes than this for its size.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kSlackBytes = 4096;

// One decode: the libpng state, the read cursor over the resource's bytes and
// what the decode builds. Everything with a destructor lives here, outside
// the function that libpng's error path jumps back into.
class PngDecode {
public:
    PngDecode(const Core::Ref<Core::Resource>& resource)
        : name(resource->getName()), data(resource->getData()), size(resource->getDataSize())
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (png)
            info = png_create_info_struct(png);
    }
    ~PngDecode() { png_destroy_read_struct(&png, &info, nullptr); }
    PngDecode(const PngDecode&) = delete;
    PngDecode& operator=(const PngDecode&) = delete;

    // Decodes into `dimensions` (1 or 2); false on any libpng error.
    bool run(int dimensions, int32_t format);

    std::unique_ptr<DecodedImage> result;

private:
    static void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void onWarning(png_structp, png_const_charp) {}
    static void onRead(png_structp png, png_bytep out, size_t length);

    bool plausible() const;
    void requestTransformations();

    const std::string& name;
    const uint8_t* data;
    size_t size;
    size_t position = 0;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<uint8_t> rows;
    std::vector<uint8_t> scratch;
};

void PngDecode::onRead(png_structp png, png_bytep out, size_t length)
{
    auto* self = static_cast<PngDecode*>(png_get_io_ptr(png));
    if (length > self->size - self->position)
        png_error(png, "read past the end of the data");
    std::memcpy(out, self->data + self->position, length);
    self->position += length;
}

bool PngDecode::plausible() const
{
    const uint64_t height = png_get_image_height(png, info);
    const uint64_t rowBytes = png_get_rowbytes(png, info);
    return (rowBytes + 1) * height <= kMaxDeflateRatio * size + kSlackBytes;
}

void PngDecode::requestTransformations()
{
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE && bitDepth <= 8)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
}

bool PngDecode::run(int dimensions, int32_t format)
{
    if (!png || !info)
        return false;
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, this, onRead);
    png_read_info(png, info);
    if (!plausible())
        return false;
    requestTransformations();
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const int32_t width = static_cast<int32_t>(png_get_image_width(png, info));
    const int32_t height = static_cast<int32_t>(png_get_image_height(png, info));
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (!DecodedImage::fits(dimensions, width, height))
        return false;
    result = std::make_unique<DecodedImage>(name, dimensions, width, height, format);

    // Interlaced rows are complete only after the last pass, so each wanted
    // row keeps its own buffer until then; rows nobody wants go through one
    // scratch row. A plain image needs one buffer and only the wanted rows.
    const bool interlaced = passes > 1;
    const int32_t wanted = result->rowsWanted();
    rows.resize(rowBytes * static_cast<size_t>(interlaced ? wanted : 1));
    scratch.resize(rowBytes);
    const auto rowFor = [&](int32_t y) {
        if (y >= wanted)
            return scratch.data();
        return rows.data() + (interlaced ? rowBytes * static_cast<size_t>(y) : 0);
    };
    const int32_t read = interlaced ? height : wanted;
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t y = 0; y < read; ++y) {
            png_read_row(png, rowFor(y), nullptr);
            if (pass == passes - 1)
                result->putRow(y, rowFor(y), channels);
        }
    }
    return true;
}

Core::Ref<Image> decodePNG(const Core::Ref<Core::Resource>& resource, int dimensions, int32_t format)
{
    if (!resource || !resource->getData())
        return nullptr;
    PngDecode decode(resource);
    if (!decode.run(dimensions, format))
        return nullptr;
    return decode.result->image();
}

} // namespace

Core::Ref<Image> ImageLoaderPNG::load1D(const Core::Ref<Core::Resource>& resource, int32_t format)
{
    return decodePNG(resource, 1, format);
}

Core::Ref<Image> ImageLoaderPNG::load2D(const Core::Ref<Core::Resource>& resource, int32_t format)
{
    return decodePNG(resource, 2, format);
}

} // namespace Img
