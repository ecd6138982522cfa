/*
 * Walks a file page by page before the decoder gets it and decides whether it is a plain chain of
 * Vorbis streams, each ended before the next begins. PageReader checks the order of the pages and
 * passes the first three packets of each link to LinkHeaders. The first fault fixes the verdict
 * and stops the reading; otherwise it is settled at the end of the file. The links collected on
 * the way give an upper limit for the number of frames.
 */
#include "audio/internal/OggLayout.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <memory>
#include <utility>

namespace {

// A logical stream's three header packets, checked by libvorbis itself as its decoder would
// take them, and after zq_VorbisSetup's own check of the setup header.
class LinkHeaders {
public:
    LinkHeaders() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~LinkHeaders() {
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // The libvorbis structures own memory that the destructor frees, so a copy would free it
    // twice.
    LinkHeaders(const LinkHeaders&) = delete;
    LinkHeaders& operator=(const LinkHeaders&) = delete;

    // The verdict of the link after the packet; Vorbis while more headers may come.
    zq_OggLayout::Verdict take(ogg_packet& packet, zq_OggLayout& layout) {
        ++count;
        // Tested apart from the other headers to tell a foreign stream from damaged Vorbis. The
        // current link is already in the list, so a size of 1 means the file's first stream.
        if (count == 1 && vorbis_synthesis_idheader(&packet) != 1)
            return layout.links.size() == 1 ? zq_OggLayout::NotVorbis : zq_OggLayout::ForeignLink;
        if (count == 3) {
            // Has to run before vorbis_synthesis_headerin, which unpacks the same setup header.
            layout.setup =
                zq_VorbisSetup::check(packet.packet, static_cast<std::size_t>(packet.bytes));
            if (layout.setup == zq_VorbisSetup::ZeroDimensionBook ||
                layout.setup == zq_VorbisSetup::OversizedBooks)
                return zq_OggLayout::UnsafeSetup;
            if (layout.setup == zq_VorbisSetup::Unreadable)
                return zq_OggLayout::BrokenHeaders;
        }
        if (vorbis_synthesis_headerin(&info, &comment, &packet) != 0)
            return zq_OggLayout::BrokenHeaders;
        if (count == 3) {
            zq_OggLayout::Link& link = layout.links.back();
            link.channels = info.channels;
            link.rate = info.rate;
            link.longBlock = vorbis_info_blocksize(&info, 1);
        }
        return zq_OggLayout::Vorbis;
    }
    bool complete() const { return count == 3; }

private:
    vorbis_info info{};
    vorbis_comment comment{};
    int count = 0;
};

// Reads the pages in file order with libogg: their order, their streams, and the header
// packets of each link.
class PageReader {
public:
    PageReader() {
        ogg_sync_init(&sync);
        ogg_stream_init(&stream, 0);
    }
    ~PageReader() {
        ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
    }
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // False once the layout's verdict is final.
    bool take(ogg_page& page) {
        const int serial = ogg_page_serialno(&page);
        const long number = ogg_page_pageno(&page);
        const std::int64_t granule = ogg_page_granulepos(&page);
        // Between links only a page that begins a stream is accepted. The headers still belong to
        // the link that has ended, so they are checked before startLink replaces them.
        if (ended) {
            if (!ogg_page_bos(&page))
                return finish(layout.links.empty() ? zq_OggLayout::NotVorbis
                                                   : zq_OggLayout::Interleaved);
            if (headers && !headers->complete())
                return finish(zq_OggLayout::BrokenHeaders);
            startLink(serial);
        } else if (ogg_page_bos(&page) || serial != currentSerial) {
            return finish(zq_OggLayout::Interleaved);
        } else if (number <= lastPage || (granule != -1 && granule < lastGranule)) {
            // Page numbers must rise but may leave gaps: after 7, 9 passes and another 7 does not.
            // A granule position of -1 marks a page on which no packet ends, so it is neither
            // compared nor remembered.
            return finish(zq_OggLayout::OutOfOrder);
        }
        lastPage = number;
        if (granule != -1)
            lastGranule = granule;
        packets += ogg_page_packets(&page);
        if (!headers->complete() && !takeHeaders(page))
            return false;
        // Takes the three headers off the packets completed so far: pages completing 1, 2 and 30
        // packets give -2, 0 and 30. maxFrames passes over links left at 0 or below.
        layout.links.back().audioPackets = packets - 3;
        ended = ogg_page_eos(&page) != 0;
        return true;
    }

    // The layout once every page has been taken.
    zq_OggLayout result() {
        // A last link without an end page is accepted as long as its headers are complete.
        if (!decided) {
            if (layout.links.empty())
                layout.verdict = zq_OggLayout::NotVorbis;
            else
                layout.verdict =
                    headers->complete() ? zq_OggLayout::Vorbis : zq_OggLayout::BrokenHeaders;
        }
        return std::move(layout);
    }

    ogg_sync_state sync{};

private:
    void startLink(int serial) {
        currentSerial = serial;
        lastPage = -1;
        lastGranule = -1;
        packets = 0;
        ended = false;
        // libogg refuses pages whose serial number differs from the stream's. The reset also drops
        // packets left over from the previous link.
        ogg_stream_reset_serialno(&stream, serial);
        layout.links.emplace_back();
        headers = std::make_unique<LinkHeaders>();
    }
    bool takeHeaders(ogg_page& page) {
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        // Stops at the third header, as audio packets are only counted. A packet that runs on to
        // the next page ends the loop until that page comes in.
        while (!headers->complete() && ogg_stream_packetout(&stream, &packet) == 1) {
            const zq_OggLayout::Verdict verdict = headers->take(packet, layout);
            if (verdict != zq_OggLayout::Vorbis)
                return finish(verdict);
        }
        return true;
    }
    // Returns false for take to pass on; the flag keeps result from replacing the verdict.
    bool finish(zq_OggLayout::Verdict verdict) {
        layout.verdict = verdict;
        decided = true;
        return false;
    }

    ogg_stream_state stream{};
    zq_OggLayout layout;
    std::unique_ptr<LinkHeaders> headers;
    bool decided = false;
    bool ended = true; // no link is open
    int currentSerial = 0;
    long lastPage = -1;
    std::int64_t lastGranule = -1;
    std::int64_t packets = 0;
};

} // namespace

zq_OggLayout zq_OggLayout::read(std::FILE* file) {
    PageReader reader;
    constexpr long chunk = 65536;
    for (bool going = true; going;) {
        char* buffer = ogg_sync_buffer(&reader.sync, chunk);
        const std::size_t got = buffer ? std::fread(buffer, 1, chunk, file) : 0;
        ogg_sync_wrote(&reader.sync, static_cast<long>(got));
        ogg_page page;
        // Complete pages are used up before the next ogg_sync_buffer call, which may move the
        // memory they point into.
        long result = 0;
        // Negative results are bytes skipped: junk, or a page whose checksum fails.
        while (going && (result = ogg_sync_pageseek(&reader.sync, &page)) != 0)
            if (result > 0)
                going = reader.take(page);
        going = going && got > 0;
    }
    return reader.result();
}

// A Vorbis packet yields at most half a long block, so 30 packets with blocks of 2048 give no more
// than 30 * 1024 = 30720 frames.
std::int64_t zq_OggLayout::maxFrames() const {
    std::int64_t frames = 0;
    for (const Link& link : links)
        if (link.audioPackets > 0)
            frames += link.audioPackets * (link.longBlock / 2);
    return frames;
}
