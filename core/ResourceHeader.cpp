/*
 * Reads and checks, or sets and writes, the six-byte header of a typed resource: magic, version
 * and flags.
 */
#include "core/ResourceHeader.h"

#include "core/Stream.h"

#include <stdexcept>

namespace Core {

void ResourceHeader::read(std::istream& in, const std::array<char, 4>& expected, const std::string& kind)
{
    // A stream too short for the magic throws before any of the checks run.
    if (!in.read(magic.data(), magic.size()))
        throwUnexpectedEnd();
    version = readU8(in);
    flags = readU8(in);
    if (magic != expected)
        throw std::runtime_error("unable to read " + kind + " resource");
    if (version != kVersion)
        throw std::runtime_error("unsupported " + kind + " resource version");
    if (flags != 0)
        throw std::runtime_error("unsupported " + kind + " resource flags");
}

void ResourceHeader::write(std::ostream& out, const std::array<char, 4>& m)
{
    // The fields take the written values, so afterward the header matches what was output.
    magic = m;
    version = kVersion;
    flags = 0;
    out.write(magic.data(), magic.size());
    writeValue(out, version);
    writeValue(out, flags);
}

} // namespace Core
