#pragma once
// Test pictures: netpbm files written here, converted by the real tools, and
// the tools' decoded output read back as 8-bit samples.
#include "core/Ref.h"
#include "core/Resource.h"
#include "support/TempDir.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestSupport {

// A decoded picture as a reference tool gives it: channels per pixel (1 to 4,
// alpha last) and samples scaled to 8 bits as the decoders scale them (16-bit
// samples keep their high byte, fewer bits are replicated).
struct Pixels {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<uint8_t> samples;

    const uint8_t* at(int x, int y) const { return &samples[(static_cast<size_t>(y) * width + x) * channels]; }
};

// Reads a PGM (P5), PPM (P6) or PAM (P7) file.
inline Pixels readNetpbm(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::string magic;
    in >> magic;
    int maxval = 0;
    Pixels p;
    if (magic == "P5" || magic == "P6") {
        in >> p.width >> p.height >> maxval;
        p.channels = magic == "P5" ? 1 : 3;
    } else if (magic == "P7") {
        for (std::string key; in >> key && key != "ENDHDR";) {
            if (key == "WIDTH")
                in >> p.width;
            else if (key == "HEIGHT")
                in >> p.height;
            else if (key == "DEPTH")
                in >> p.channels;
            else if (key == "MAXVAL")
                in >> maxval;
            else
                in >> key;
        }
    } else {
        throw std::runtime_error("not a netpbm file: " + magic);
    }
    in.get();
    const size_t count = static_cast<size_t>(p.width) * p.height * p.channels;
    const int sampleBytes = maxval > 255 ? 2 : 1;
    std::string raw(count * sampleBytes, '\0');
    if (maxval <= 0 || !in.read(raw.data(), static_cast<std::streamsize>(raw.size())))
        throw std::runtime_error("short netpbm file");
    p.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (sampleBytes == 2)
            p.samples[i] = static_cast<uint8_t>(raw[2 * i]);
        else
            p.samples[i] = static_cast<uint8_t>(static_cast<uint8_t>(raw[i]) * 255 / maxval);
    }
    return p;
}

// A netpbm file of the given kind ("P5" or "P6") whose samples come from
// value(x, y, channel).
template <class F>
std::string netpbm(const char* magic, int width, int height, int maxval, F value)
{
    const int channels = std::string(magic) == "P6" ? 3 : 1;
    std::string out = std::string(magic) + "\n" + std::to_string(width) + " " + std::to_string(height) + "\n" +
                      std::to_string(maxval) + "\n";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const int v = value(x, y, c);
                if (maxval > 255)
                    out += static_cast<char>(v >> 8);
                out += static_cast<char>(v & 0xFF);
            }
    return out;
}

// Runs a shell command in the directory and returns what it wrote to a file.
inline std::string make(const TempDir& dir, const std::string& command, const std::string& output)
{
    const std::string full = "cd '" + dir.dir().string() + "' && " + command + " > " + output + " 2>/dev/null";
    if (run(full) != 0)
        throw std::runtime_error("command failed: " + command);
    return TempDir::readFile(dir.file(output));
}

// A resource holding the bytes under the name.
inline Core::Ref<Core::Resource> resourceOf(const std::string& name, const std::string& bytes)
{
    Core::Ref<Core::Resource> resource(new Core::Resource());
    resource->setName(name);
    resource->setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return resource;
}

} // namespace TestSupport
