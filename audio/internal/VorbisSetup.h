#pragma once

#include <cstddef>
#include <cstdint>

// A check of a Vorbis I setup header (the third header packet) for what libvorbis accepts but
// cannot decode safely. The header is read as far as the residues: codebooks, time placeholders,
// floors and residues; nothing is decoded.
struct zq_VorbisSetup {
    enum Verdict {
        // Nothing unsafe was found.
        Usable,
        // A codebook of dimension 0 with a lattice lookup table (libvorbis never finishes
        // setting up its decoder for it), or one used by a residue (libvorbis divides by its
        // dimension when it decodes a packet).
        ZeroDimensionBook,
        // The codebooks would need decoding tables far beyond what real files use.
        OversizedBooks,
        // The header ends early or holds values no Vorbis I stream has: libvorbis refuses it.
        Unreadable,
    };

    // Codebook entries summed over all books, and vector components of the books with lookup
    // tables: libvorbis builds tables of about 20 and 4 bytes for each before it decodes, so
    // that a header of 2.5 KB makes it take 840 MB and then crash. libvorbisenc's files have up
    // to about 11,000 of each.
    static constexpr std::int64_t maxEntries = std::int64_t{1} << 20;
    static constexpr std::int64_t maxLookupValues = std::int64_t{1} << 20;

    static Verdict check(const unsigned char* packet, std::size_t bytes);
};
