#pragma once
// The archive resource "renderer.rend": reading it fills the texture library
// and then the state-set library; the resource keeps only its header.
#include "core/Resource.h"

#include <array>
#include <cstdint>

namespace Rend {

class RendResource : public Core::Resource {
public:
    // Named "renderer.rend", priority 100 (after the program resources, which
    // state sets look their programs up in), header fields all zero.
    RendResource();

    // Throws std::runtime_error "unable to read rend resource" for a magic
    // other than "REND", "unsupported rend resource version" for a version
    // other than 16 and "unsupported rend resource flags" for flags other
    // than 0, before either library is touched.
    void read(std::istream& in) override;
    // The header "REND", 16, 0, then both libraries.
    void write(std::ostream& out) override;

    const std::array<char, 4>& getMagic() const { return magic; }
    uint8_t getVersion() const { return version; }
    uint8_t getFlags() const { return flags; }

private:
    std::array<char, 4> magic{};
    uint8_t version = 0;
    uint8_t flags = 0;
};

} // namespace Rend
