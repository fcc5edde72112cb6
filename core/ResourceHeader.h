#pragma once
// The six bytes that follow a typed resource's block: a 4-byte magic, a
// version and flags.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace Core {

struct ResourceHeader {
    static constexpr uint8_t kVersion = 16;

    std::array<char, 4> magic{};
    uint8_t version = 0;
    uint8_t flags = 0;

    // Reads all six bytes, then checks them in order, throwing
    // std::runtime_error "unable to read <kind> resource" for another magic,
    // "unsupported <kind> resource version" for a version other than 16 and
    // "unsupported <kind> resource flags" for flags other than 0.
    void read(std::istream& in, const std::array<char, 4>& expected, const std::string& kind);
    // Becomes the magic, version 16 and flags 0, and writes itself.
    void write(std::ostream& out, const std::array<char, 4>& m);
};

} // namespace Core
