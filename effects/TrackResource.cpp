/*
 * Reads and writes the effect track as one archive resource: the base resource block, a six-byte
 * header, then the track tree. read rejects any other magic, version or flags and prepares the
 * tree it loads. write fills the header from the constants before it writes it.
 */
#include "effects/TrackResource.h"

#include "core/ObjectIO.h"
#include "core/Stream.h"

#include <cstring>
#include <stdexcept>

namespace EFX {

namespace {
constexpr char kMagic[4] = {'E', 'F', 'X', ' '};
constexpr uint8_t kVersion = 16;
const char* const kName = "track.efx";
} // namespace

TrackResource::TrackResource()
{
    setName(kName);
    priority = 100000;
}

void TrackResource::read(std::istream& in)
{
    Core::Resource::read(in);
    setName(kName);
    // All six header bytes are read before any is tested.
    char header[6];
    if (!in.read(header, sizeof header))
        Core::throwUnexpectedEnd();
    // The members take the read bytes before the checks, so they keep them even when a check
    // throws.
    std::memcpy(magic, header, 4);
    version = static_cast<uint8_t>(header[4]);
    flags = static_cast<uint8_t>(header[5]);
    if (std::memcmp(magic, kMagic, 4) != 0)
        throw std::runtime_error("unable to read effect resource");
    if (version != kVersion)
        throw std::runtime_error("unsupported effect resource version");
    if (flags != 0)
        throw std::runtime_error("unsupporte effect resource flags");
    track = Core::read<Track>(in);
    // The loaded tree is prepared at once, so a successful read hands back a tree ready to use.
    track->prepareAll();
}

void TrackResource::write(std::ostream& out)
{
    // Checked before anything is written, so a failure leaves the stream untouched.
    if (!track)
        throw std::runtime_error("no effect track to write");
    setName(kName);
    Core::Resource::write(out);
    std::memcpy(magic, kMagic, 4);
    version = kVersion;
    flags = 0;
    out.write(magic, 4);
    Core::writeValue(out, version);
    Core::writeValue(out, flags);
    Core::write(out, track);
}

} // namespace EFX
