#pragma once
// The archive resource "renderer.rend": reading it fills the texture library
// and then the state-set library; the resource keeps only its header.
#include "core/Resource.h"
#include "core/ResourceHeader.h"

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

    const std::array<char, 4>& getMagic() const { return header.magic; }
    uint8_t getVersion() const { return header.version; }
    uint8_t getFlags() const { return header.flags; }

private:
    Core::ResourceHeader header;
};

} // namespace Rend
