#include "platform/VorbisStream.h"

#include <vorbis/codec.h>

#include <emmintrin.h>

#include <algorithm>
#include <limits>

namespace Platform {

namespace {

ogg_page pageOf(const OggPage& page)
{
    // libogg only reads the bytes of the pages it is given.
    unsigned char* header = const_cast<unsigned char*>(page.header);
    return {header, page.headerSize, header + page.headerSize, page.bodySize};
}

// Float samples to 16 bits rounded as libvorbisfile rounds them: to nearest,
// ties to even, in double precision; NaN and values beyond 32 bits convert
// to the minimum, the rest is clamped.
void toPcm16(float* const* pcm, int channels, int frames, int16_t* out)
{
    for (int c = 0; c < channels; ++c) {
        const float* in = pcm[c];
        for (int i = 0; i < frames; ++i) {
            const int value = _mm_cvtsd_si32(_mm_set_sd(static_cast<double>(in[i] * 32768.0f)));
            out[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                static_cast<int16_t>(std::clamp(value, -32768, 32767));
        }
    }
}

} // namespace

// libogg's packet assembly and libvorbis's decoder for one link.
struct VorbisStream::Decoder {
    ogg_stream_state stream{};
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    bool synthesis = false;

    explicit Decoder(const OggPage& first)
    {
        ogg_page page = pageOf(first);
        ogg_stream_init(&stream, ogg_page_serialno(&page));
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Decoder()
    {
        if (synthesis) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        ogg_stream_clear(&stream);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    void pageIn(const OggPage& page)
    {
        ogg_page p = pageOf(page);
        ogg_stream_pagein(&stream, &p);
    }

    // Reads the three Vorbis headers from the link's first pages; `next` is
    // then the page after the last one taken.
    bool readHeaders(const OggChain& chain, const OggChain::Link& link, size_t& next)
    {
        next = link.firstPage;
        for (int headers = 0; headers < 3;) {
            ogg_packet packet;
            const int got = ogg_stream_packetout(&stream, &packet);
            if (got < 0)
                return false;
            if (got == 0) {
                if (next == link.endPage)
                    return false;
                pageIn(chain.pages[next++]);
                continue;
            }
            if (vorbis_synthesis_headerin(&info, &comment, &packet) != 0)
                return false;
            ++headers;
        }
        return true;
    }

    bool startSynthesis()
    {
        if (vorbis_synthesis_init(&dsp, &info) != 0)
            return false;
        vorbis_block_init(&dsp, &block);
        synthesis = true;
        return true;
    }

    // Decodes one packet into the output; false for a packet that is no
    // audio, which is passed over.
    bool decode(ogg_packet& packet)
    {
        return vorbis_synthesis(&block, &packet) == 0 && vorbis_synthesis_blockin(&dsp, &block) == 0;
    }
};

VorbisStream::VorbisStream(OggChain chain) : chain(std::move(chain)) {}

VorbisStream::~VorbisStream() = default;

std::unique_ptr<MusicStream> VorbisStream::open(const uint8_t* data, size_t size)
{
    std::optional<OggChain> chain = readOggChain(data, size);
    if (!chain)
        return nullptr;
    std::unique_ptr<VorbisStream> stream(new VorbisStream(std::move(*chain)));
    if (!stream->measureLinks() || !stream->startLink(0))
        return nullptr;
    return stream;
}

// Finds the links that play, and where each starts and how long it is, from
// the granule positions: a link's first frame is at the first page that has
// one, less the frames of the packets up to that page's end; its last frame
// is at the last page that has one.
bool VorbisStream::measureLinks()
{
    int64_t frameStart = 0;
    for (const OggChain::Link& pages : chain.links) {
        Decoder decoder(chain.pages[pages.firstPage]);
        size_t page = 0;
        if (!decoder.readHeaders(chain, pages, page))
            break;
        const vorbis_info& info = decoder.info;
        if (links.empty()) {
            if (info.rate <= 0 || info.rate > std::numeric_limits<int>::max() || info.channels <= 0 ||
                info.channels > kMaxChannels)
                return false;
            rate = static_cast<int>(info.rate);
            channels = info.channels;
        } else if (info.channels != channels) {
            break;
        }

        Link link{pages, 0, frameStart, 0};
        int64_t frames = 0;
        long lastBlock = -1;
        for (bool found = false; page < pages.endPage && !found; ++page) {
            decoder.pageIn(chain.pages[page]);
            ogg_packet packet;
            for (int got; (got = ogg_stream_packetout(&decoder.stream, &packet)) != 0;) {
                const long block = got > 0 ? vorbis_packet_blocksize(&decoder.info, &packet) : -1;
                if (block < 0)
                    continue;
                if (lastBlock >= 0)
                    frames += (lastBlock + block) / 4;
                lastBlock = block;
            }
            const int64_t granule = chain.pages[page].granule;
            if (granule != -1) {
                link.granuleStart = granule > frames ? granule - frames : 0;
                found = true;
            }
        }
        for (size_t p = pages.endPage; p-- > pages.firstPage;) {
            const int64_t granule = chain.pages[p].granule;
            if (granule != -1) {
                if (granule > link.granuleStart)
                    link.frames = std::min(granule - link.granuleStart, std::numeric_limits<int64_t>::max() - frameStart);
                break;
            }
        }
        links.push_back(link);
        frameStart += link.frames;
    }
    return !links.empty();
}

// A fresh decoder at the first audio packet of a link.
bool VorbisStream::startLink(size_t index)
{
    const Link& l = links[index];
    link = index;
    decoder = std::make_unique<Decoder>(chain.pages[l.pages.firstPage]);
    if (!decoder->readHeaders(chain, l.pages, nextPage) || !decoder->startSynthesis()) {
        decoder.reset();
        return false;
    }
    return true;
}

// Restarts decoding at a page that has a granule position. Of the packets
// that end on it only the last, which ends at that position, is decoded: it
// gives no output but the overlap that the next packet's output needs, so the
// output goes on from the page's granule position exactly as an unbroken
// decode would.
bool VorbisStream::restartAt(size_t page)
{
    ogg_stream_reset(&decoder->stream);
    vorbis_synthesis_restart(&decoder->dsp);
    decoder->pageIn(chain.pages[page]);
    nextPage = page + 1;
    ogg_packet packet;
    for (int got; (got = ogg_stream_packetout(&decoder->stream, &packet)) != 0;)
        if (got > 0 && packet.granulepos != -1)
            return decoder->decode(packet);
    return false;
}

// The next packet of the current link; false when the link has no more.
bool VorbisStream::nextPacket(ogg_packet& packet)
{
    for (;;) {
        const int got = ogg_stream_packetout(&decoder->stream, &packet);
        if (got > 0)
            return true;
        if (got < 0)
            continue;
        if (nextPage == links[link].pages.endPage)
            return false;
        decoder->pageIn(chain.pages[nextPage++]);
    }
}

// Decodes the next audio packet, going on into the next link at the end of
// one; false at the end of the stream.
bool VorbisStream::decodeNext()
{
    while (decoder) {
        ogg_packet packet;
        if (!nextPacket(packet)) {
            if (link + 1 == links.size() || !startLink(link + 1))
                decoder.reset();
        } else if (decoder->decode(packet)) {
            return true;
        }
    }
    return false;
}

size_t VorbisStream::read(int16_t* out, size_t frames)
{
    size_t filled = 0;
    while (filled < frames && decoder) {
        float** pcm = nullptr;
        const int ready = vorbis_synthesis_pcmout(&decoder->dsp, &pcm);
        if (ready <= 0) {
            decodeNext();
            continue;
        }
        int taken = 0;
        if (skip > 0) {
            taken = static_cast<int>(std::min<int64_t>(ready, skip));
            skip -= taken;
        } else {
            taken = static_cast<int>(std::min<size_t>(static_cast<size_t>(ready), frames - filled));
            toPcm16(pcm, channels, taken, out + filled * static_cast<size_t>(channels));
            filled += static_cast<size_t>(taken);
        }
        vorbis_synthesis_read(&decoder->dsp, taken);
    }
    return filled;
}

bool VorbisStream::seek(int64_t frame)
{
    size_t index = 0;
    while (index < links.size() && frame >= links[index].frameStart + links[index].frames)
        ++index;
    if (frame < 0 || index == links.size()) {
        // The very end of the stream is a place too.
        if (frame != links.back().frameStart + links.back().frames)
            return false;
        decoder.reset();
        skip = 0;
        return true;
    }
    const Link& l = links[index];
    if (!startLink(index))
        return false;
    // The latest page at or before the frame that decoding can restart at;
    // before the first such page, the link's start.
    const int64_t target = l.granuleStart + (frame - l.frameStart);
    const size_t firstAudioPage = nextPage;
    for (size_t page = l.pages.endPage; page-- > firstAudioPage;) {
        const int64_t granule = chain.pages[page].granule;
        if (granule < l.granuleStart || granule > target)
            continue;
        if (restartAt(page)) {
            skip = target - granule;
            return true;
        }
    }
    if (!startLink(index))
        return false;
    skip = frame - l.frameStart;
    return true;
}

} // namespace Platform
