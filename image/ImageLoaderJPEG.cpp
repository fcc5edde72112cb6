#include "image/ImageLoaderJPEG.h"

#include "image/DecodedImage.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace Img {

namespace {

// A Huffman-coded scan spends at least one bit on every 8 x 8 block of the
// component with the finest sampling, so honest data holds at most 8 such
// blocks per byte. Pictures up to 1024 x 1024 pass whatever their size, for
// data that ends early and for arithmetic coding.
constexpr uint64_t kBlocksPerByte = 8;
constexpr uint64_t kFreeBlocks = 128 * 128;

// One decode: the decompressor with an error manager that jumps back instead
// of exiting, and what the decode builds. Everything with a destructor lives
// here, outside the function that the error path jumps back into.
class JpegDecode {
public:
    explicit JpegDecode(const Core::Ref<Core::Resource>& resource) : resource(resource)
    {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = onError;
        errors.manager.output_message = [](j_common_ptr) {};
    }
    ~JpegDecode()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
    JpegDecode(const JpegDecode&) = delete;
    JpegDecode& operator=(const JpegDecode&) = delete;

    // Decodes into `dimensions` (1 or 2); false on any libjpeg error.
    bool run(int dimensions, int32_t format);

    std::unique_ptr<DecodedImage> result;

private:
    struct Errors {
        jpeg_error_mgr manager;
        std::jmp_buf back;
    };
    [[noreturn]] static void onError(j_common_ptr common)
    {
        std::longjmp(reinterpret_cast<Errors*>(common->err)->back, 1);
    }

    bool plausible() const;

    Core::Ref<Core::Resource> resource;
    jpeg_decompress_struct info{};
    Errors errors{};
    bool created = false;
    std::vector<uint8_t> rows;
};

bool JpegDecode::plausible() const
{
    const uint64_t blocks = (uint64_t{info.image_width} + 7) / 8 * ((uint64_t{info.image_height} + 7) / 8);
    return blocks <= kFreeBlocks + kBlocksPerByte * resource->getDataSize();
}

bool JpegDecode::run(int dimensions, int32_t format)
{
    if (setjmp(errors.back))
        return false;
    jpeg_create_decompress(&info);
    created = true;
    // The library's memory source supplies an end-of-image marker once the
    // bytes run out.
    jpeg_mem_src(&info, resource->getData(), resource->getDataSize());
    jpeg_read_header(&info, TRUE);
    if (!plausible())
        return false;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);

    const int32_t width = static_cast<int32_t>(info.output_width);
    const int32_t height = static_cast<int32_t>(info.output_height);
    if (!DecodedImage::fits(dimensions, width, height))
        return false;
    result = std::make_unique<DecodedImage>(resource->getName(), dimensions, width, height, format);
    // As many lines per call as the library decodes at once (at most 4).
    const int32_t batch = std::clamp(info.rec_outbuf_height, 1, 4);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    rows.resize(rowBytes * static_cast<size_t>(batch));
    JSAMPROW rowPointers[4];
    for (int32_t i = 0; i < batch; ++i)
        rowPointers[i] = rows.data() + rowBytes * static_cast<size_t>(i);
    const int32_t wanted = result->rowsWanted();
    while (static_cast<int32_t>(info.output_scanline) < wanted) {
        const int32_t first = static_cast<int32_t>(info.output_scanline);
        const auto got = static_cast<int32_t>(jpeg_read_scanlines(&info, rowPointers, static_cast<JDIMENSION>(batch)));
        if (got <= 0)
            return false;
        for (int32_t i = 0; i < got; ++i)
            result->putRow(first + i, rowPointers[i], 3);
    }
    // A 1-D decode abandons the remaining lines.
    if (wanted == static_cast<int32_t>(info.output_height))
        jpeg_finish_decompress(&info);
    return true;
}

Core::Ref<Image> decodeJPEG(const Core::Ref<Core::Resource>& resource, int dimensions, int32_t format)
{
    if (!resource || !resource->getData())
        return nullptr;
    JpegDecode decode(resource);
    if (!decode.run(dimensions, format))
        return nullptr;
    return decode.result->image();
}

} // namespace

Core::Ref<Image> ImageLoaderJPEG::load1D(const Core::Ref<Core::Resource>& resource, int32_t format)
{
    return decodeJPEG(resource, 1, format);
}

Core::Ref<Image> ImageLoaderJPEG::load2D(const Core::Ref<Core::Resource>& resource, int32_t format)
{
    return decodeJPEG(resource, 2, format);
}

} // namespace Img
