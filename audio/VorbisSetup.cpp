/*
 * Walks a Vorbis setup header bit by bit and returns a verdict on it, stopping at the first part
 * that fails. One BitReader is passed from helper to helper, so each must consume exactly the bits
 * of its own part, even fields it has no use for, or everything after it is misread. Running out
 * of data does not stop a read: it sets a flag that stays set, and the helpers test it before they
 * accept their part. The codebooks are kept until the end because the residues refer to them by
 * number.
 */
#include "audio/internal/VorbisSetup.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Vorbis packs its fields from the least significant bit of each byte on.
class BitReader {
public:
    BitReader(const unsigned char* bytes, std::size_t count) : data(bytes), size(count) {}

    // Up to 32 bits; 0 once the packet has ended, which `ended` then tells.
    std::uint32_t read(int bits) {
        std::uint32_t value = 0;
        for (int i = 0; i < bits; ++i) {
            if (position >= size * 8) {
                overrun = true;
                return 0;
            }
            const unsigned bit = data[position / 8] >> (position % 8) & 1u;
            // The first bit read becomes the lowest of the value: from a byte 0xB4 (binary
            // 10110100), read(3) gives 4 and a following read(5) gives 22.
            value |= static_cast<std::uint32_t>(bit) << i;
            ++position;
        }
        return value;
    }
    void skip(std::uint64_t bits) {
        // Compares with the bits left rather than adding first, so a huge count cannot wrap the
        // position. This relies on the position never passing size * 8.
        if (bits > size * 8 - position) {
            overrun = true;
            position = size * 8;
        } else {
            position += bits;
        }
    }
    bool ended() const { return overrun; }

private:
    const unsigned char* data;
    std::size_t size;
    std::uint64_t position = 0;
    bool overrun = false;
};

// The position of the highest set bit, counted from 1: 0 gives 0, 5 gives 3, 8 gives 4.
int bitsFor(std::uint32_t value) {
    int bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

// The greatest v with v^dimensions <= entries, found with integers as the format prescribes.
std::uint64_t latticeValues(std::uint32_t entries, std::uint32_t dimensions) {
    // Floating point only supplies a starting guess, which may be off by one: for 125 entries and
    // 3 dimensions the root can come out just under 5 and be floored to 4. The two loops below
    // settle it exactly. The dimensions must not be 0, or no v would ever fail to fit.
    std::uint64_t guess = static_cast<std::uint64_t>(
        std::floor(std::pow(static_cast<double>(entries), 1.0 / dimensions)));
    const auto fits = [&](std::uint64_t v) {
        std::uint64_t power = 1;
        for (std::uint32_t i = 0; i < dimensions; ++i) {
            // Dividing first keeps the power from exceeding the entries, so it cannot overflow.
            // With 100 entries and 2 dimensions, 10 passes (10 > 10 is false) and 11 fails (11 >
            // 9).
            if (v != 0 && power > entries / v)
                return false;
            power *= v;
        }
        return power <= entries;
    };
    while (guess > 0 && !fits(guess))
        --guess;
    while (fits(guess + 1))
        ++guess;
    return guess;
}

// The share of all codewords that entries of each length take, in units of 2^-32: a complete
// prefix code takes exactly all of them.
struct CodeSpace {
    static constexpr std::uint64_t whole = std::uint64_t{1} << 32;
    std::uint64_t taken = 0;
    std::uint64_t used = 0;
    std::uint32_t firstLength = 0;

    // Lengths must be 1 to 32, so that a share is at least 1. Lengths 1, 2 and 2 add 2^31 + 2^30 +
    // 2^30, exactly the whole.
    void add(std::uint32_t length, std::uint64_t count) {
        if (count == 0)
            return;
        if (used == 0)
            firstLength = length;
        used += count;
        // Saturates: anything beyond the whole is refused anyway.
        const std::uint64_t share = whole >> length;
        taken = count > (2 * whole - taken) / share ? 2 * whole : taken + count * share;
    }
    // A single entry of one bit is the format's one exception to a full tree; a book without
    // entries in use decodes nothing and is valid too.
    bool complete() const { return used == 0 || taken == whole || (used == 1 && firstLength == 1); }
};

struct Codebook {
    std::uint32_t dimensions = 0;
    std::uint32_t entries = 0;
    std::uint32_t lookupType = 0;
};

bool readCodebook(BitReader& bits, Codebook& book, std::int64_t& entries,
                  std::int64_t& lookupValues) {
    if (bits.read(24) != 0x564342)
        return false;
    book.dimensions = bits.read(16);
    book.entries = bits.read(24);
    // Keeps dimensions * entries below 2^24, which bounds the products and the lattice search
    // further down.
    if (bits.ended() || bitsFor(book.dimensions) + bitsFor(book.entries) > 24)
        return false;
    // The codeword lengths must make a complete prefix code (libvorbis refuses other books
    // only when it builds its decoder, and then decodes with the books it left zeroed).
    CodeSpace code;
    if (bits.read(1) == 0) {
        const bool sparse = bits.read(1) == 1;
        for (std::uint32_t i = 0; i < book.entries && !bits.ended(); ++i)
            if (!sparse || bits.read(1) == 1)
                code.add(bits.read(5) + 1, 1);
    } else {
        std::uint32_t length = bits.read(5) + 1;
        // Ordered books store how many entries have each length, with lengths rising by one per
        // turn. The count's width shrinks with the entries left: with 5 left it takes 3 bits, and
        // after a count of 2 the next takes 2 bits.
        for (std::uint32_t entry = 0; entry < book.entries && !bits.ended(); ++length) {
            const std::uint32_t count = bits.read(bitsFor(book.entries - entry));
            if (length > 32 || count > book.entries - entry)
                return false;
            code.add(length, count);
            entry += count;
        }
    }
    if (!code.complete())
        return false;
    const std::uint64_t used = code.used;
    book.lookupType = bits.read(4);
    if (book.lookupType == 1 || book.lookupType == 2) {
        bits.skip(32 + 32);
        const std::uint32_t valueBits = bits.read(4) + 1;
        bits.skip(1);
        std::uint64_t values = 0;
        if (book.dimensions > 0)
            values = book.lookupType == 1 ? latticeValues(book.entries, book.dimensions)
                                          : std::uint64_t{book.entries} * book.dimensions;
        bits.skip(values * valueBits);
        // Only entries that have a codeword count here, while the entries total below includes the
        // unused ones of a sparse book.
        lookupValues += static_cast<std::int64_t>(used * book.dimensions);
    } else if (book.lookupType != 0) {
        return false;
    }
    entries += book.entries;
    return !bits.ended();
}

bool skipFloor(BitReader& bits) {
    const std::uint32_t type = bits.read(16);
    if (type == 0) {
        bits.skip(8 + 16 + 16 + 6 + 8);
        bits.skip(8 * static_cast<std::uint64_t>(bits.read(4) + 1));
        return !bits.ended();
    }
    if (type != 1)
        return false;
    const std::uint32_t partitions = bits.read(5);
    std::vector<std::uint32_t> partitionClass(partitions);
    std::uint32_t classes = 0;
    for (std::uint32_t& c : partitionClass) {
        c = bits.read(4);
        // Class records are stored up to the highest class named, so partitions of classes 0 and 2
        // mean three records, class 1 included. It also keeps every index into classDimensions in
        // range.
        classes = std::max(classes, c + 1);
    }
    std::vector<std::uint32_t> classDimensions(classes);
    for (std::uint32_t& dimensions : classDimensions) {
        dimensions = bits.read(3) + 1;
        const std::uint32_t subclasses = bits.read(2);
        if (subclasses != 0)
            bits.skip(8);
        // One 8-bit field for each of the 2^subclasses subclasses, thus one even when subclasses
        // is 0.
        bits.skip(8 * (std::uint64_t{1} << subclasses));
    }
    bits.skip(2);
    const std::uint32_t rangeBits = bits.read(4);
    for (const std::uint32_t c : partitionClass)
        bits.skip(static_cast<std::uint64_t>(classDimensions[c]) * rangeBits);
    return !bits.ended();
}

// The residue's books: its classbook and the books of every cascade stage.
bool readResidueBooks(BitReader& bits, std::vector<std::uint32_t>& books) {
    if (bits.read(16) > 2)
        return false;
    bits.skip(24 + 24 + 24);
    const std::uint32_t classifications = bits.read(6) + 1;
    books.push_back(bits.read(8));
    int stages = 0;
    for (std::uint32_t i = 0; i < classifications; ++i) {
        // Builds a mask of up to 8 bits, in which each set bit stands for one book. Low bits 5 and
        // high bits 1 give 13, binary 1101, so three books.
        std::uint32_t cascade = bits.read(3);
        if (bits.read(1) == 1)
            cascade |= bits.read(5) << 3;
        for (; cascade != 0; cascade >>= 1)
            stages += static_cast<int>(cascade & 1u);
    }
    // All masks come before the first book number, so the books can only be read once every mask
    // has been counted.
    for (int i = 0; i < stages; ++i)
        books.push_back(bits.read(8));
    return !bits.ended();
}

} // namespace

zq_VorbisSetup::Verdict zq_VorbisSetup::check(const unsigned char* packet, std::size_t bytes) {
    if (bytes < 7 || packet[0] != 5 || std::memcmp(packet + 1, "vorbis", 6) != 0)
        return Unreadable;
    BitReader bits(packet + 7, bytes - 7);
    std::vector<Codebook> codebooks(bits.read(8) + 1);
    std::int64_t entries = 0;
    std::int64_t lookupValues = 0;
    for (Codebook& book : codebooks) {
        if (!readCodebook(bits, book, entries, lookupValues))
            return Unreadable;
        // libvorbis searches for the lattice size of such a book without end.
        if (book.dimensions == 0 && book.lookupType == 1)
            return ZeroDimensionBook;
        // Tested after each book, so the totals stay small and reading stops at the first book
        // that passes a limit.
        if (entries > maxEntries || lookupValues > maxLookupValues)
            return OversizedBooks;
    }
    // Past the end these reads give 0 and pass, but at least one floor always follows, and
    // skipFloor then reports the end.
    const std::uint32_t times = bits.read(6) + 1;
    for (std::uint32_t i = 0; i < times; ++i)
        if (bits.read(16) != 0)
            return Unreadable;
    const std::uint32_t floors = bits.read(6) + 1;
    for (std::uint32_t i = 0; i < floors; ++i)
        if (!skipFloor(bits))
            return Unreadable;
    const std::uint32_t residues = bits.read(6) + 1;
    for (std::uint32_t i = 0; i < residues; ++i) {
        std::vector<std::uint32_t> books;
        if (!readResidueBooks(bits, books))
            return Unreadable;
        for (const std::uint32_t book : books) {
            // The range test must come before the lookup below. A book of dimension 0 without a
            // lattice table is tolerated until a residue names it.
            if (book >= codebooks.size())
                return Unreadable;
            if (codebooks[book].dimensions == 0)
                return ZeroDimensionBook;
        }
    }
    return Usable;
}
