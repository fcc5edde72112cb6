#include "fuzz/Entries.h"

#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/PPCFormat.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Fuzz {

void registerEverything()
{
    Core::CreatorRegistry::instance();
    Core::registerCoreCreators();
}

void archive(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Core::PPCFormat format;
    try {
        format.read(in);
    } catch (const std::runtime_error&) {
    }
}

void compressedArchive(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/kelvar-fuzz-" + std::to_string(getpid()) + ".ppz";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Core::PPCFormat format;
    try {
        format.open(path);
    } catch (const std::runtime_error&) {
    }
    std::remove(path.c_str());
}

} // namespace Fuzz
