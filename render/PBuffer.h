#pragma once
// A named off-screen render target: drawing goes into it between `begin`
// and `end`, and its colour buffer is then sampled as a texture.
#include "core/Countable.h"

#include <cstdint>
#include <string>

namespace Rend {

class PBuffer : public Core::Countable {
public:
    ~PBuffer() override = default;

    // Builds the target with a colour buffer of width x height and a depth
    // buffer. When that fails, the target stays without one and every other
    // operation does nothing.
    virtual void create(int32_t width, int32_t height, uint8_t mipmap) = 0;
    virtual void destroy() = 0;
    // Start and stop drawing into the target.
    virtual void begin() = 0;
    virtual void end() = 0;
    // Bind the colour buffer as the texture of the active unit, and release it.
    virtual void bindTexture() = 0;
    virtual void unbindTexture() = 0;

    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }
    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    uint8_t getMipmap() const { return mipmap; }

protected:
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t mipmap = 0;
};

} // namespace Rend
