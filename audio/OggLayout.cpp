#include "audio/OggLayout.h"

#include <ogg/ogg.h>

#include <cstring>

namespace {

// libogg's page and packet assembly, released in one place.
class OggReader {
public:
    OggReader() {
        ogg_sync_init(&sync);
        ogg_stream_init(&stream, 0);
    }
    ~OggReader() {
        ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
    OggReader(const OggReader&) = delete;
    OggReader& operator=(const OggReader&) = delete;

    ogg_sync_state sync{};
    ogg_stream_state stream{};
};

std::uint32_t little32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The identification header: "\1vorbis", version 0, channels, rate, three bit rates, the two
// block sizes as powers of two, and the framing bit.
bool readIdentification(const ogg_packet& packet, zq_OggLayout::Link& link) {
    const unsigned char* bytes = packet.packet;
    if (packet.bytes < 30 || bytes[0] != 1 || std::memcmp(bytes + 1, "vorbis", 6) != 0 ||
        little32(bytes + 7) != 0)
        return false;
    link.channels = bytes[11];
    link.rate = little32(bytes + 12);
    link.longBlock = std::int64_t{1} << (bytes[28] >> 4);
    return true;
}

// A logical stream being read: its header packets are assembled, its pages only counted.
struct OpenLink {
    int serial = 0;
    long lastPage = -1;
    std::int64_t lastGranule = -1;
    int headers = 0;
    std::int64_t packets = 0;
    bool ended = false;
};

} // namespace

zq_OggLayout zq_OggLayout::read(std::FILE* file) {
    zq_OggLayout layout;
    OggReader ogg;
    OpenLink current;
    current.ended = true;
    bool headersComplete = true;
    constexpr long chunk = 65536;
    for (;;) {
        char* buffer = ogg_sync_buffer(&ogg.sync, chunk);
        const std::size_t got = buffer ? std::fread(buffer, 1, chunk, file) : 0;
        ogg_sync_wrote(&ogg.sync, static_cast<long>(got));
        ogg_page page;
        long result = 0;
        // Negative results are bytes skipped: junk, or a page whose checksum fails.
        while ((result = ogg_sync_pageseek(&ogg.sync, &page)) != 0) {
            if (result < 0)
                continue;
            const int serial = ogg_page_serialno(&page);
            const long number = ogg_page_pageno(&page);
            const std::int64_t granule = ogg_page_granulepos(&page);
            if (current.ended) {
                if (!ogg_page_bos(&page)) {
                    layout.verdict = layout.links.empty() ? NotVorbis : Interleaved;
                    return layout;
                }
                if (!headersComplete)
                    return layout;
                current = OpenLink{};
                current.serial = serial;
                ogg_stream_reset_serialno(&ogg.stream, serial);
                layout.links.emplace_back();
                headersComplete = false;
            } else if (ogg_page_bos(&page) || serial != current.serial) {
                layout.verdict = Interleaved;
                return layout;
            } else if (number <= current.lastPage ||
                       (granule != -1 && granule < current.lastGranule)) {
                layout.verdict = OutOfOrder;
                return layout;
            }
            current.lastPage = number;
            if (granule != -1)
                current.lastGranule = granule;
            current.packets += ogg_page_packets(&page);
            if (current.headers < 3) {
                ogg_stream_pagein(&ogg.stream, &page);
                ogg_packet packet;
                while (current.headers < 3 && ogg_stream_packetout(&ogg.stream, &packet) == 1) {
                    ++current.headers;
                    if (current.headers == 1 && !readIdentification(packet, layout.links.back())) {
                        layout.verdict = layout.links.size() == 1 ? NotVorbis : ForeignLink;
                        return layout;
                    }
                    if (current.headers == 3) {
                        layout.setup = zq_VorbisSetup::check(
                            packet.packet, static_cast<std::size_t>(packet.bytes));
                        if (layout.setup == zq_VorbisSetup::ZeroDimensionBook ||
                            layout.setup == zq_VorbisSetup::OversizedBooks) {
                            layout.verdict = UnsafeSetup;
                            return layout;
                        }
                        headersComplete = true;
                    }
                }
            }
            layout.links.back().audioPackets = current.packets - 3;
            current.ended = ogg_page_eos(&page) != 0;
        }
        if (got == 0)
            break;
    }
    layout.verdict = !layout.links.empty() && headersComplete ? Vorbis : NotVorbis;
    return layout;
}

std::int64_t zq_OggLayout::maxFrames() const {
    std::int64_t frames = 0;
    for (const Link& link : links)
        if (link.audioPackets > 0)
            frames += link.audioPackets * (link.longBlock / 2);
    return frames;
}
