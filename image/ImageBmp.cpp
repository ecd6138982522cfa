/*
 * Converts between BMP bytes in memory and the image's pixels, which are held as red, green, blue,
 * alpha with the top row first. Reading validates the header, settles on a palette, channel masks
 * or plain 24 bits, and proves that every row lies inside the data before it allocates and
 * decodes. Both directions build their result in a local vector and hand it over as the last step,
 * so a failure on the way leaves the destination alone.
 */
#include "image/Image.h"
#include "window/Report.h"

#include <cstdint>
#include <cstring>
#include <new>

// Uncompressed Windows bitmaps: 1, 4 and 8 bits through a palette, 16 and 32 bits through
// channel masks (BI_RGB's 5-5-5 and 8-8-8 or BI_BITFIELDS'), 24 bits as blue, green, red. The
// writer stores 32 bits with an alpha mask in a version 4 header, which keeps alpha; readers
// that know only the plain header still find blue, green, red there.

namespace {

constexpr std::size_t fileHeaderBytes = 14;
constexpr std::uint32_t plainRgb = 0;
constexpr std::uint32_t bitFields = 3;
constexpr std::uint32_t alphaBitFields = 6;
constexpr std::uint32_t version4HeaderBytes = 108;

// Assembles the value byte by byte, low byte first, so neither alignment nor the host's byte order
// matters: 0x28 0x00 gives 40. The caller must have checked the bounds.
std::uint32_t read16(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8;
}
std::uint32_t read32(const std::uint8_t* at) {
    return read16(at) | read16(at + 2) << 16;
}
void write16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}
void write32(std::uint8_t* at, std::uint32_t value) {
    write16(at, value);
    write16(at + 2, value >> 16);
}

// One channel given by a mask: where it starts and how many bits it has.
struct Channel {
    int shift = 0;
    int bits = 0;

    // Counts the zeros below the mask, then the run of ones: 0x03e0 gives shift 5 and bits 5. An
    // empty mask has to leave first, because the search for a set bit would never end.
    explicit Channel(std::uint32_t mask) {
        if (mask == 0)
            return;
        while (!(mask & 1u)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1u) {
            mask >>= 1;
            ++bits;
        }
        // Bits above a gap are not part of the channel.
    }

    // The channel widened (or narrowed) to 8 bits; `missing` when the mask is empty.
    std::uint8_t of(std::uint32_t pixel, std::uint8_t missing) const {
        if (bits == 0)
            return missing;
        // Shifting a 32-bit value by 32 is undefined, so a full-width mask gets its maximum
        // directly.
        const std::uint32_t maximum = bits >= 32 ? 0xffffffffu : (1u << bits) - 1;
        const std::uint32_t value = (pixel >> shift) & maximum;
        // Wide channels keep their top 8 bits: 1023 in 10 bits becomes 255.
        if (bits >= 8)
            return static_cast<std::uint8_t>(value >> (bits - 8));
        // Narrow channels are scaled so that their maximum becomes 255; adding half the divisor
        // rounds to nearest. In 5 bits, 16 gives (4080 + 15) / 31 = 132.
        return static_cast<std::uint8_t>((value * 255 + maximum / 2) / maximum);
    }
};

bool refuse() {
    zq_ReportError("zq_Image", "readBMP", zq_ImageFormatError, "Image Format Error.");
    return false;
}

} // namespace

bool zq_Image::readBMP(const std::uint8_t* data, std::size_t size) {
    // These 54 bytes cover every fixed field read below; anything further into the file needs its
    // own bounds check.
    if (!data || size < fileHeaderBytes + 40 || data[0] != 'B' || data[1] != 'M')
        return refuse();
    const std::uint32_t headerBytes = read32(data + 14);
    if (headerBytes != 40 && headerBytes != 52 && headerBytes != 56 &&
        headerBytes != version4HeaderBytes && headerBytes != 124)
        return refuse();
    const auto fileWidth = static_cast<std::int32_t>(read32(data + 18));
    const auto fileHeight = static_cast<std::int32_t>(read32(data + 22));
    const std::uint32_t bitCount = read16(data + 28);
    const std::uint32_t compression = read32(data + 30);
    const std::uint32_t colorsUsed = read32(data + 46);
    const std::uint64_t pixelOffset = read32(data + 10);
    // The plane count must be 1. A negative height is legal and means that the top row is stored
    // first.
    if (read16(data + 26) != 1 || fileWidth <= 0 || fileHeight == 0 || fileHeight == INT32_MIN)
        return refuse();
    const bool topDown = fileHeight < 0;
    const std::int64_t newWidth = fileWidth;
    // Negated in 64 bits, as the rest of the size arithmetic is done.
    const std::int64_t newHeight = topDown ? -std::int64_t{fileHeight} : fileHeight;
    if (!sizeAllowed(newWidth, newHeight, "readBMP"))
        return false;

    std::uint32_t masks[4] = {0, 0, 0, 0};
    const std::uint8_t* palette = nullptr;
    std::uint32_t paletteSize = 0;
    if ((bitCount == 1 || bitCount == 4 || bitCount == 8) && compression == plainRgb) {
        // A count of zero stands for the full table, such as 256 entries at 8 bits. The limit
        // below also keeps paletteSize * 4 at 1024 or less, so it cannot overflow.
        paletteSize = colorsUsed ? colorsUsed : 1u << bitCount;
        if (paletteSize > 1u << bitCount)
            return refuse();
        // The palette starts right after the header, whatever its length: at 54 for a 40-byte one.
        const std::uint64_t paletteOffset = fileHeaderBytes + headerBytes;
        if (paletteOffset + paletteSize * 4 > size)
            return refuse();
        palette = data + paletteOffset;
    } else if ((bitCount == 16 || bitCount == 32) && compression == plainRgb) {
        // masks[3] stays zero here, so the spare bits of a pixel are ignored and it decodes as
        // opaque.
        if (bitCount == 16) {
            masks[0] = 0x7c00;
            masks[1] = 0x03e0;
            masks[2] = 0x001f;
        } else {
            masks[0] = 0x00ff0000;
            masks[1] = 0x0000ff00;
            masks[2] = 0x000000ff;
        }
    } else if ((bitCount == 16 || bitCount == 32) &&
               (compression == bitFields || compression == alphaBitFields)) {
        // The masks follow a plain header, or sit inside a longer one at the same place.
        const int maskCount = compression == alphaBitFields || headerBytes >= 56 ? 4 : 3;
        // With a 40-byte header, three masks end at byte 66 and four at byte 70, past the minimum
        // size checked at the top.
        if (fileHeaderBytes + 40 + 4 * maskCount > size)
            return refuse();
        for (int mask = 0; mask < maskCount; ++mask)
            masks[mask] = read32(data + fileHeaderBytes + 40 + 4 * mask);
    } else if (bitCount != 24 || compression != plainRgb) {
        return refuse();
    }

    // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 *
    // 4 = 12 bytes.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(newWidth) * bitCount + 31) / 32 * 4;
    // The offset is tested first because size - pixelOffset is unsigned and would wrap if the
    // offset were larger.
    if (pixelOffset > size || rowBytes * static_cast<std::uint64_t>(newHeight) > size - pixelOffset)
        return refuse();
    std::vector<std::uint8_t> decoded;
    if (!allocate(decoded, newWidth, newHeight, "readBMP"))
        return false;
    const Channel red(masks[0]);
    const Channel green(masks[1]);
    const Channel blue(masks[2]);
    const Channel alpha(masks[3]);
    for (std::int64_t row = 0; row < newHeight; ++row) {
        // Bottom-up files are flipped here: with 3 rows, target row 0 comes from file row 2.
        const std::int64_t fileRow = topDown ? row : newHeight - 1 - row;
        const std::uint8_t* source =
            data + pixelOffset + static_cast<std::uint64_t>(fileRow) * rowBytes;
        std::uint8_t* target = &decoded[static_cast<std::size_t>(row * newWidth * 4)];
        for (std::int64_t column = 0; column < newWidth; ++column, target += 4) {
            if (palette) {
                // The leftmost pixel sits in the highest bits of a byte. At 4 bits, column 3
                // starts at bit 12, so it is byte 1 shifted by 8 - 4 - 4 = 0, the low half.
                const std::uint64_t bit = static_cast<std::uint64_t>(column) * bitCount;
                const std::uint32_t index =
                    (source[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                // An index past the palette is black.
                const std::uint8_t* entry = index < paletteSize ? palette + 4 * index : nullptr;
                // Palette entries are blue, green, red and a fourth byte that is ignored.
                target[0] = entry ? entry[2] : 0;
                target[1] = entry ? entry[1] : 0;
                target[2] = entry ? entry[0] : 0;
                target[3] = 255;
            } else if (bitCount == 24) {
                const std::uint8_t* pixel = source + column * 3;
                target[0] = pixel[2];
                target[1] = pixel[1];
                target[2] = pixel[0];
                target[3] = 255;
            } else {
                const std::uint32_t pixel =
                    bitCount == 16 ? read16(source + column * 2) : read32(source + column * 4);
                target[0] = red.of(pixel, 0);
                target[1] = green.of(pixel, 0);
                target[2] = blue.of(pixel, 0);
                // Without an alpha mask the pixel is opaque.
                target[3] = alpha.of(pixel, 255);
            }
        }
    }
    take(decoded, static_cast<int>(newWidth), static_cast<int>(newHeight));
    return true;
}

bool zq_Image::writeBMP(std::vector<std::uint8_t>& bytes) const {
    if (!nonEmpty("writeBMP"))
        return false;
    const std::size_t pixelOffset = fileHeaderBytes + version4HeaderBytes;
    const std::size_t pixelBytes = pixels.size();
    std::vector<std::uint8_t> encoded;
    try {
        // Zero filling matters: header fields not written below, such as the palette counts, rely
        // on it.
        encoded.assign(pixelOffset + pixelBytes, 0);
    } catch (const std::bad_alloc&) {
        zq_ReportError("zq_Image", "writeBMP", zq_ImageMemoryError, "Memory Error.");
        return false;
    }
    std::uint8_t* header = encoded.data();
    header[0] = 'B';
    header[1] = 'M';
    write32(header + 2, static_cast<std::uint32_t>(encoded.size()));
    write32(header + 10, static_cast<std::uint32_t>(pixelOffset));
    write32(header + 14, version4HeaderBytes);
    write32(header + 18, static_cast<std::uint32_t>(width));
    write32(header + 22, static_cast<std::uint32_t>(height)); // positive: bottom row first
    write16(header + 26, 1);
    write16(header + 28, 32);
    write32(header + 30, bitFields);
    write32(header + 34, static_cast<std::uint32_t>(pixelBytes));
    write32(header + 38, 2835); // 72 dots per inch
    write32(header + 42, 2835);
    // Read as a little-endian number, these masks place blue, green, red, alpha in byte order,
    // which the copy loop must match. They sit at offset 54, where readBMP looks for them.
    write32(header + 54, 0x00ff0000);
    write32(header + 58, 0x0000ff00);
    write32(header + 62, 0x000000ff);
    write32(header + 66, 0xff000000);
    write32(header + 70, 0x73524742); // 'sRGB'
    // Four bytes a pixel always fill whole 4-byte units, so rows need no padding.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* source = &pixels[static_cast<std::size_t>(height - 1 - row) * rowBytes];
        std::uint8_t* target = &encoded[pixelOffset + static_cast<std::size_t>(row) * rowBytes];
        for (int column = 0; column < width; ++column, source += 4, target += 4) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            target[3] = source[3];
        }
    }
    bytes.swap(encoded);
    return true;
}
