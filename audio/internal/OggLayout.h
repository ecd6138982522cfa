#pragma once

#include "audio/internal/VorbisSetup.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// What the pages of an Ogg file say about its logical streams, read with libogg before
// libvorbisfile is given the file: libvorbisfile trusts the page order and the setup header in
// ways that hostile files turn into crashes.
struct zq_OggLayout {
    enum Verdict {
        // One Vorbis logical stream, or a chain of them one after the other.
        Vorbis,
        // No Vorbis stream begins the file: the decoder says why.
        NotVorbis,
        // A link's three header packets are incomplete, or libvorbis refuses them.
        BrokenHeaders,
        // Pages of two logical streams at once, or of a stream that has not begun.
        Interleaved,
        // A page number or granule position going back within a logical stream.
        OutOfOrder,
        // A chain whose later link is not Vorbis.
        ForeignLink,
        // A setup header refused by zq_VorbisSetup (see setup).
        UnsafeSetup,
    };

    // One logical stream of a chain, from its headers and its pages.
    struct Link {
        int channels = 0;
        std::int64_t rate = 0;
        std::int64_t longBlock = 0; // samples
        std::int64_t audioPackets = 0;
    };

    Verdict verdict = NotVorbis;
    zq_VorbisSetup::Verdict setup = zq_VorbisSetup::Usable;
    std::vector<Link> links;

    // Reads the file's pages from its current position to its end.
    static zq_OggLayout read(std::FILE* file);

    // The most frames the links can decode: every audio packet gives at most half a long block.
    std::int64_t maxFrames() const;
};
