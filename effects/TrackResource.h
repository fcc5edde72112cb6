#pragma once
#include "core/Resource.h"
#include "effects/Track.h"

#include <cstdint>

namespace EFX {

// The archive resource "track.efx": the resource block, the header "EFX ",
// version 16, flags 0, then the track with its whole tree.
class TrackResource : public Core::Resource {
public:
    TrackResource();

    // Reads the resource and prepares the tree it holds. Whatever name the
    // block stores, the resource is named "track.efx".
    void read(std::istream& in) override;
    // Throws std::runtime_error when there is no track to write.
    void write(std::ostream& out) override;

    Core::Ref<Track> getTrack() const { return track; }
    void setTrack(Core::Ref<Track> t) { track = std::move(t); }

private:
    char magic[4] = {0, 0, 0, 0};
    uint8_t version = 0;
    uint8_t flags = 0;
    Core::Ref<Track> track;
};

} // namespace EFX
