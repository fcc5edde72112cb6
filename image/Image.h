#pragma once
#include "core/Countable.h"
#include "image/PixelFormat.h"

#include <array>
#include <cstdint>
#include <string>

namespace Img {

// The four bytes of a value, most significant first.
std::array<uint8_t, 4> unpackBytes(uint32_t value);

// A decoded picture: a name, a second name (alias) and a pixel format.
// Pixels travel as packed values: the low `bytesPerPixel` bytes of a u32,
// the first sample in memory the most significant.
class Image : public Core::Countable {
public:
    ~Image() override = default;

    // 1 for codes 0 to 5, 2 for 6, 3 for 7 and 9, 4 for 8 and 10, else 0.
    static int32_t bytesPerPixel(int32_t format);

    // The manager names an image after its resource through this reference.
    std::string& getName() { return name; }
    const std::string& getName() const { return name; }
    const std::string& getAlias() const { return alias; }
    void setAlias(const std::string& a) { alias = a; }
    int32_t getFormat() const { return format; }
    void setFormat(int32_t f) { format = f; }

protected:
    // Writes / reads the packed value of one pixel of `bytes` bytes at `at`.
    static void storePixel(uint8_t* at, int32_t bytes, uint32_t value);
    static uint32_t loadPixel(const uint8_t* at, int32_t bytes);

private:
    std::string name;
    std::string alias;
    int32_t format = 0;
};

} // namespace Img
