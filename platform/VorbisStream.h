#pragma once
#include "platform/MusicStream.h"
#include "platform/OggChain.h"

#include <ogg/ogg.h>

#include <vector>

namespace Platform {

// Ogg Vorbis: the pages come from the checked page index of the bytes and go
// to libogg and libvorbis one by one, so the libraries only ever see whole,
// consistent pages. Links of a chain play one after another; the stream ends
// at a link that is no Vorbis or changes the channel count.
class VorbisStream : public MusicStream {
public:
    // Null when the bytes break the Ogg format or hold no Vorbis stream.
    static std::unique_ptr<MusicStream> open(const uint8_t* data, size_t size);
    ~VorbisStream() override;

    size_t read(int16_t* out, size_t frames) override;
    bool seek(int64_t frame) override;

private:
    struct Link {
        OggChain::Link pages;
        // The granule position of the link's first frame, the stream frame
        // it plays as, and how many frames it has.
        int64_t granuleStart = 0;
        int64_t frameStart = 0;
        int64_t frames = 0;
    };
    struct Decoder;

    explicit VorbisStream(OggChain chain);
    bool measureLinks();
    bool startLink(size_t index);
    bool restartAt(size_t page);
    bool nextPacket(ogg_packet& packet);
    bool decodeNext();

    OggChain chain;
    std::vector<Link> links; // the playable ones
    std::unique_ptr<Decoder> decoder; // null once the stream has ended
    size_t link = 0;
    size_t nextPage = 0;
    int64_t skip = 0; // frames still to drop after a seek
};

} // namespace Platform
