// archive_load make <dir> <MiB> <count>: writes demo.ppc (and empty.ppc) there
// archive_load load <file>: opens the archive through the resource reader
// archive_load floor <file>: reads the file into one block with gzread
#include "core/CoreCreators.h"
#include "core/PPCFormat.h"
#include "core/ResourceReader.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

namespace {

// Builds exactly n bytes of repeated words: each pick takes one of the 16 table entries by gen() %
// 16 and adds a space, and resize cuts the last word; n = 0 gives an empty string.
std::string textLike(std::mt19937& gen, size_t n)
{
    static const char* words[] = {"vertex", "shader", "float", "uniform", "texture", "time", "scene",
                                  "light", "camera", "0.25", "1.0", "{", "}", ";", "\n", "mesh"};
    std::string s;
    while (s.size() < n) {
        s += words[gen() % 16];
        s += ' ';
    }
    s.resize(n);
    return s;
}

// Each byte is the low eight bits of one gen() draw, so the same generator state gives the same
// bytes.
std::string noise(std::mt19937& gen, size_t n)
{
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(gen());
    return s;
}

// The fixed seed 7 makes every make run write the same archive. Resources 0, 3, 6 and so on are
// noise named .jpg and the rest are word text named .glsl. Each gets totalBytes / count bytes, so
// 64 MiB over 3 gives 22,369,621 bytes each and the odd byte is dropped. With count 0 the loop
// never runs, so the division is never reached.
void writeArchive(const std::string& path, size_t totalBytes, int count)
{
    std::mt19937 gen(7);
    Core::PPCFormat format;
    for (int i = 0; i < count; ++i) {
        const size_t size = totalBytes / static_cast<size_t>(count);
        const std::string bytes = i % 3 == 0 ? noise(gen, size) : textLike(gen, size);
        Core::Ref<Core::Resource> r(new Core::Resource);
        r->setName("resource" + std::to_string(i) + (i % 3 == 0 ? ".jpg" : ".glsl"));
        r->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        format.addEntry(r);
    }
    std::ofstream out(path, std::ios::binary);
    format.write(out);
}

int load(const char* path)
{
    Core::Ref<Core::PPCFormat> format(new Core::PPCFormat);
    Core::ResourceReaderPPC reader(format);
    reader.open(path);
    // Returns the low bit of the first byte of the last entry, or 0 when the archive has no
    // entries.
    return format->getEntries().empty() ? 0 : (format->getEntries().back().resource->getData()[0] & 1);
}

int floor(const char* path)
{
    gzFile f = gzopen(path, "rb");
    if (!f)
        return 2;
    // The block starts at 1 MiB and doubles each time it fills. Reading stops when gzread returns
    // 0 at the end or a negative value on error.
    size_t capacity = 1 << 20, filled = 0;
    auto* block = static_cast<unsigned char*>(std::malloc(capacity));
    for (;;) {
        if (filled == capacity) {
            capacity *= 2;
            block = static_cast<unsigned char*>(std::realloc(block, capacity));
        }
        const int got = gzread(f, block + filled, static_cast<unsigned>(capacity - filled));
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    gzclose(f);
    // Low bit of the last byte read, or 0 for an empty file.
    const int result = filled ? block[filled - 1] & 1 : 0;
    std::free(block);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    Core::registerCoreCreators();
    if (argc == 5 && std::strcmp(argv[1], "make") == 0) {
        const std::string dir = argv[2];
        // The size argument is in MiB; shifting it by 20 turns 64 into 67,108,864 bytes.
        writeArchive(dir + "/demo.ppc", std::stoul(argv[3]) << 20, std::stoi(argv[4]));
        writeArchive(dir + "/empty.ppc", 0, 0);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "load") == 0)
        return load(argv[2]) >= 0 ? 0 : 1;
    if (argc == 3 && std::strcmp(argv[1], "floor") == 0)
        return floor(argv[2]) >= 0 ? 0 : 1;
    std::fprintf(stderr, "usage: archive_load make <dir> <MiB> <count> | load <file> | floor <file>\n");
    return 2;
}
