// image_decode <file> [times]: decodes a PNG or JPEG file into an RGB image
// through the image loaders, as an image resource does, and throws it away;
// `times` times over (default once), so that the cost of one more decode in a
// running process can be told from the first one's.
// image_decode --allocate <width> <height>: only allocates an RGB image of
// that size, the block every first decode must fault in.
#include "image/Image2D.h"
#include "image/ImageLoaderJPEG.h"
#include "image/ImageLoaderPNG.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--allocate") == 0) {
        Core::Ref<Img::Image2D> image(new Img::Image2D());
        image->allocate(std::atoi(argv[2]), std::atoi(argv[3]), Img::RGB);
        return image->getData() ? 0 : 1;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: image_decode <file.png|file.jpg> [times] | --allocate <width> <height>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Core::Ref<Core::Resource> resource(new Core::Resource());
    resource->setName(argv[1]);
    resource->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));

    Img::ImageLoaderPNG png;
    Img::ImageLoaderJPEG jpeg;
    Img::ImageLoader& loader = png.handles(argv[1]) ? static_cast<Img::ImageLoader&>(png) : jpeg;
    const int times = argc == 3 ? std::atoi(argv[2]) : 1;
    for (int i = 0; i < times; ++i) {
        const auto image = Core::dynamicCast<Img::Image2D>(loader.load2D(resource, Img::RGB));
        if (!image || !image->getData())
            return 1;
    }
    return 0;
}
