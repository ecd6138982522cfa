/*
 * Feeds the image readers with files built in memory and checks either the decoded pixels or the
 * reported error. Well-formed bitmaps are assembled field by field by makeBmp from a BmpSpec; most
 * refused files start as output of the image class's own writers and are then cut, resized or
 * damaged. Two tables drive the parameterised tests: bmpCases must decode without a report, while
 * hostileCases must be refused with exactly one report and leave the target image unchanged.
 */
#include "image/Image.h"
#include "tests/support/CaseName.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rgba = std::array<int, 4>;

// Low byte first, as bitmap headers store numbers: 0x1234 becomes 34 12. It overwrites bytes that
// must already exist and never grows the vector.
void put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    put16(bytes, at, value);
    put16(bytes, at + 2, value >> 16);
}
// High byte first, as PNG stores its numbers; the shifts run 24, 16, 8, 0.
void putBig32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A bitmap of 3 x 2 pixels as other programs write them: the given header length, bit count,
// compression and extra fields, the palette or masks right after the header, and the pixel
// rows in file order, each padded to four bytes.
struct BmpSpec {
    std::uint32_t headerBytes;
    std::int32_t height; // negative: top row first
    std::uint32_t bitCount;
    std::uint32_t compression;
    Bytes afterHeader;                 // palette entries (blue, green, red, 0) or masks
    // In one-bit rows the leftmost pixel is the top bit, so 0b10100000 holds the indexes 1, 0, 1.
    std::vector<Bytes> fileRows;       // unpadded
    std::function<void(Bytes&)> patch; // damage done after building
};

Bytes makeBmp(const BmpSpec& spec) {
    // A 14-byte file header, then the info header. Fields not written below stay zero, among them
    // the palette count at byte 46, which some patches fill in.
    Bytes bytes(14 + spec.headerBytes, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 14, spec.headerBytes);
    put32(bytes, 18, 3);
    // The cast keeps the bit pattern, so -2 is stored as 0xfffffffe and still reads back as a
    // negative height.
    put32(bytes, 22, static_cast<std::uint32_t>(spec.height));
    put16(bytes, 26, 1);
    put16(bytes, 28, spec.bitCount);
    put32(bytes, 30, spec.compression);
    // Byte 54 is 14 + 40, where the masks follow the first 40 header bytes. A header of 56 bytes
    // or more has room for all 16 mask bytes there, so nothing is appended and the pixels still
    // start right after the header.
    if (spec.headerBytes >= 56 && spec.afterHeader.size() >= 16) {
        // Longer headers carry the masks inside.
        std::copy(spec.afterHeader.begin(), spec.afterHeader.begin() + 16, bytes.begin() + 54);
    } else {
        bytes.insert(bytes.end(), spec.afterHeader.begin(), spec.afterHeader.end());
    }
    // The pixel offset is the size reached so far, so this must come after the palette and before
    // the rows. With a 40-byte header and two palette entries it is 14 + 40 + 8 = 62.
    put32(bytes, 10, static_cast<std::uint32_t>(bytes.size()));
    for (Bytes row : spec.fileRows) {
        // Rounds up to a multiple of four: 9 bytes become 12, and 12 stay 12. The filler is not
        // zero, so a reader that took padding for pixels would show it. The row is a copy, which
        // leaves the spec as it was.
        row.resize((row.size() + 3) / 4 * 4, 0xee);
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    put32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    // Runs last, so that no field written above can undo the damage.
    if (spec.patch)
        spec.patch(bytes);
    return bytes;
}

struct BmpCase {
    const char* name;
    BmpSpec spec;
    Rgba expected[6]; // row 0 left to right, then row 1
};

class BmpVariant : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpVariant, ReadsAsOtherProgramsWriteThem) {
    const Bytes file = makeBmp(GetParam().spec);
    zq_Image image;
    // Must exist before the read, since it is what shows that a good file causes no report.
    ReportCapture capture;
    ASSERT_TRUE(image.readBMP(file.data(), file.size()));
    EXPECT_TRUE(capture.empty());
    ASSERT_EQ(image.getWidth(), 3);
    ASSERT_EQ(image.getHeight(), 2);
    for (int i = 0; i < 6; ++i) {
        std::uint8_t rgba[4];
        // Index 4, for example, is x = 1, y = 1.
        ASSERT_TRUE(image.getPixel(i % 3, i / 3, rgba));
        const Rgba actual = {rgba[0], rgba[1], rgba[2], rgba[3]};
        EXPECT_EQ(actual, GetParam().expected[i]) << "pixel " << i % 3 << ", " << i / 3;
    }
}

// Expected colours are in red, green, blue, alpha order, while 24-bit file rows hold blue first:
// the bytes 0, 0, 255 are a red pixel.
const Rgba red = {255, 0, 0, 255};
const Rgba green = {0, 255, 0, 255};
const Rgba blue = {0, 0, 255, 255};
const Rgba white = {255, 255, 255, 255};
// Also the expected result for a palette index past the end, such as 9 with two entries.
const Rgba black = {0, 0, 0, 255};

// Fields: header length, height, bit count, compression, palette or masks, rows, damage.
const BmpCase bmpCases[] = {
    {"TwentyFourBitsBottomRowFirst",
     {40,
      2,
      24,
      0,
      {},
      {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 0, 0, 0, 0, 0, 255}},
      nullptr},
     {white, black, red, red, green, blue}},
    {"TwentyFourBitsTopRowFirst",
     {40,
      -2,
      24,
      0,
      {},
      {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 0, 0, 0, 0, 0, 255}},
      nullptr},
     {red, green, blue, white, black, red}},
    {"EightBitsThroughAPaletteWithAnIndexPastIt",
     {40,
      2,
      8,
      0,
      {0, 0, 255, 0, 255, 0, 0, 0},
      {{1, 0, 9}, {0, 1, 1}},
      [](Bytes& b) { put32(b, 46, 2); }},
     {red, blue, blue, blue, red, black}},
    {"OneBitThroughAPalette",
     {40, 2, 1, 0, {0, 0, 0, 0, 255, 255, 255, 0}, {{0b01000000}, {0b10100000}}, nullptr},
     {white, black, white, black, white, black}},
    {"ThirtyTwoBitsPlainIgnoreTheFourthByte",
     {40, 2, 32, 0, {}, {{0, 0, 255, 7, 0, 255, 0, 0, 255, 0, 0, 9}, Bytes(12, 0)}, nullptr},
     {black, black, black, red, green, blue}},
    {"SixteenBitsFiveFiveFive",
     {40, 2, 16, 0, {}, {{0x00, 0x7c, 0xe0, 0x03, 0x1f, 0x00}, {0xff, 0x7f, 0, 0, 0, 0}}, nullptr},
     {white, black, black, red, green, blue}},
    {"ThirtyTwoBitsWithAnAlphaMaskInALongHeader",
     {108,
      2,
      32,
      3,
      {0, 0, 0xff, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0, 0, 0, 0, 0xff},
      {{0x80, 0, 0, 0xff, 0, 0x40, 0, 0xff, 0, 0, 0x20, 0xff},
       {0xff, 0, 0, 0x10, 0xff, 0, 0, 0x10, 0xff, 0, 0, 0x10}},
      nullptr},
     {{0, 0, 255, 16},
      {0, 0, 255, 16},
      {0, 0, 255, 16},
      {0, 0, 128, 255},
      {0, 64, 0, 255},
      {32, 0, 0, 255}}},
};
INSTANTIATE_TEST_SUITE_P(Files, BmpVariant, ::testing::ValuesIn(bmpCases), CaseName());

// A valid file of each format, made by our writers.
Bytes validFile(int format) {
    zq_Image image;
    image.setSize(16, 8);
    image.fill(200, 100, 50, 255);
    Bytes bytes;
    if (format == zq_ImagePNG)
        image.writePNG(bytes);
    else if (format == zq_ImageJPEG)
        image.writeJPEG(bytes, 80);
    else
        image.writeBMP(bytes);
    return bytes;
}

// PNG's header chunk with new sizes and a correct checksum, so that only the sizes are wrong.
Bytes pngSized(std::uint32_t width, std::uint32_t height) {
    Bytes bytes = validFile(zq_ImagePNG);
    // The width follows 8 signature bytes, 4 of chunk length and 4 of chunk type, hence byte 16.
    // The checksum covers the type and the 13 data bytes, 17 in all from byte 12, and is stored
    // behind them at 29; it must be computed after both sizes are in place.
    putBig32(bytes, 16, width);
    putBig32(bytes, 20, height);
    putBig32(bytes, 29, static_cast<std::uint32_t>(crc32(0, &bytes[12], 17)));
    return bytes;
}

// JPEG's frame header (the first start-of-frame marker) with new sizes.
Bytes jpegSized(std::uint16_t width, std::uint16_t height) {
    Bytes bytes = validFile(zq_ImageJPEG);
    // Starts behind the two-byte opening marker. The bound keeps the writes up to at + 8 inside
    // the file.
    for (std::size_t at = 2; at + 9 < bytes.size(); ++at) {
        if (bytes[at] == 0xff && bytes[at + 1] == 0xc0) {
            // After the marker come two length bytes and one precision byte, so the height sits at
            // + 5 and the width at + 7, both high byte first.
            bytes[at + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[at + 6] = static_cast<std::uint8_t>(height);
            bytes[at + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[at + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return bytes;
}

// Works on a copy, so the caller's bytes stay whole. The size should not exceed the present one,
// as resize would then append zeros.
Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// Starting from a valid file means that only the damaged fields can be the reason for a refusal.
Bytes bmpWith(const std::function<void(Bytes&)>& damage) {
    Bytes bytes = validFile(zq_ImageBMP);
    damage(bytes);
    return bytes;
}

struct HostileCase {
    const char* name;
    int format;
    // A function rather than finished bytes, so each file is built when its test runs and not
    // while the table is initialised.
    std::function<Bytes()> make;
    int number;
    const char* message;
};

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, IsRefusedAndLeavesTheImageAsItWas) {
    const HostileCase& c = GetParam();
    const Bytes bytes = c.make();
    zq_Image image;
    ASSERT_TRUE(image.setSize(1, 1));
    // A known pixel with an unusual alpha, checked again after the refused read.
    image.setPixel(0, 0, 1, 2, 3, 4);
    ReportCapture capture;
    const char* method = c.format == zq_ImagePNG    ? "readPNG"
                         : c.format == zq_ImageJPEG ? "readJPEG"
                                                    : "readBMP";
    const bool read = c.format == zq_ImagePNG    ? image.readPNG(bytes.data(), bytes.size())
                      : c.format == zq_ImageJPEG ? image.readJPEG(bytes.data(), bytes.size())
                                                 : image.readBMP(bytes.data(), bytes.size());
    EXPECT_FALSE(read);
    EXPECT_TRUE(reportedOnce(capture, "zq_Image", method, c.number, c.message));
    std::uint8_t rgba[4];
    ASSERT_TRUE(image.getPixel(0, 0, rgba));
    // A reader that resized or filled the image before noticing the error would fail here.
    EXPECT_EQ(image.getWidth(), 1);
    EXPECT_EQ(rgba[3], 4);
}

constexpr int formatError = zq_ImageFormatError;
constexpr int sizeError = zq_ImageSizeError;
constexpr const char* formatMessage = "Image Format Error.";
constexpr const char* sizeMessage = "Image Size Error.";

// Sizes too large to accept give the size error; zero sizes, missing bytes and contradictory
// fields give the format error. The same huge number can fall on either side: 0x7fffffff is a
// format error as both PNG sides but a size error as a BMP width.
const HostileCase hostileCases[] = {
    {"PngEmpty", zq_ImagePNG, [] { return Bytes{}; }, formatError, formatMessage},
    {"PngSignatureOnly", zq_ImagePNG, [] { return cut(validFile(zq_ImagePNG), 8); }, formatError,
     formatMessage},
    {"PngCutInTheData", zq_ImagePNG,
     [] {
         const Bytes whole = validFile(zq_ImagePNG);
         // The closing chunk takes 12 bytes and the checksum before it 4, so dropping 20 also
         // removes the last 4 bytes of the data chunk.
         return cut(whole, whole.size() - 20);
     },
     formatError, formatMessage},
    {"PngBadChecksum", zq_ImagePNG,
     [] {
         Bytes bytes = validFile(zq_ImagePNG);
         // Byte 18 belongs to the width, turning 16 into 272, and the checksum is left as it was.
         bytes[18] ^= 1;
         return bytes;
     },
     formatError, formatMessage},
    {"PngSidesBeyondTheLimit", zq_ImagePNG, [] { return pngSized(100000, 2); }, sizeError,
     sizeMessage},
    {"PngTooManyPixels", zq_ImagePNG, [] { return pngSized(16384, 16384); }, sizeError,
     sizeMessage},
    {"PngLargestSides", zq_ImagePNG, [] { return pngSized(0x7fffffff, 0x7fffffff); }, formatError,
     formatMessage},
    {"JpegMarkerOnly", zq_ImageJPEG,
     [] {
         return Bytes{0xff, 0xd8, 0xff};
     },
     formatError, formatMessage},
    {"JpegCutInTheHeader", zq_ImageJPEG, [] { return cut(validFile(zq_ImageJPEG), 40); },
     formatError, formatMessage},
    {"JpegTooManyPixels", zq_ImageJPEG, [] { return jpegSized(60000, 60000); }, sizeError,
     sizeMessage},
    {"JpegZeroWidth", zq_ImageJPEG, [] { return jpegSized(0, 8); }, formatError, formatMessage},
    {"BmpHeaderCut", zq_ImageBMP, [] { return cut(validFile(zq_ImageBMP), 30); }, formatError,
     formatMessage},
    {"BmpPixelsCut", zq_ImageBMP,
     [] {
         const Bytes whole = validFile(zq_ImageBMP);
         return cut(whole, whole.size() - 1);
     },
     formatError, formatMessage},
    {"BmpWidthBeyondTheLimit", zq_ImageBMP,
     [] { return bmpWith([](Bytes& b) { put32(b, 18, 0x7fffffff); }); }, sizeError, sizeMessage},
    {"BmpMostNegativeHeight", zq_ImageBMP,
     [] { return bmpWith([](Bytes& b) { put32(b, 22, 0x80000000u); }); }, formatError,
     formatMessage},
    {"BmpZeroWidth", zq_ImageBMP, [] { return bmpWith([](Bytes& b) { put32(b, 18, 0); }); },
     formatError, formatMessage},
    {"BmpUnknownBitCount", zq_ImageBMP, [] { return bmpWith([](Bytes& b) { put16(b, 28, 7); }); },
     formatError, formatMessage},
    {"BmpRunLengthCompressed", zq_ImageBMP,
     [] {
         return bmpWith([](Bytes& b) {
             // Run-length compression 1 goes with eight bits per pixel, so the bit count is set to
             // match and the compression alone is left to refuse.
             put16(b, 28, 8);
             put32(b, 30, 1);
         });
     },
     formatError, formatMessage},
    {"BmpPixelOffsetPastTheEnd", zq_ImageBMP,
     [] { return bmpWith([](Bytes& b) { put32(b, 10, 0xffffff00u); }); }, formatError,
     formatMessage},
    {"BmpPaletteLargerThanItsBits", zq_ImageBMP,
     [] {
         // One bit can select only two colours. The 12 bytes really hold three entries, so the
         // count is what is wrong and not a lack of data.
         return makeBmp({40, 2, 1, 0, Bytes(12, 0), {{0}, {0}}, [](Bytes& b) { put32(b, 46, 3); }});
     },
     formatError, formatMessage},
    {"BmpPalettePastTheEnd", zq_ImageBMP,
     [] {
         // 256 entries need 1024 bytes, but this file ends after its 54 header bytes.
         return makeBmp({40, 2, 8, 0, {}, {}, [](Bytes& b) { put32(b, 46, 256); }});
     },
     formatError, formatMessage},
    {"BmpUnknownHeaderLength", zq_ImageBMP,
     [] { return bmpWith([](Bytes& b) { put32(b, 14, 64); }); }, formatError, formatMessage},
};
INSTANTIATE_TEST_SUITE_P(Files, HostileFile, ::testing::ValuesIn(hostileCases), CaseName());

TEST(HostileFile, AbsentBytesAreRefused) {
    zq_Image image;
    ReportCapture capture;
    // The length claims 100 bytes, so the null pointer itself has to be noticed; each of the three
    // calls adds one report.
    EXPECT_FALSE(image.readPNG(nullptr, 100));
    EXPECT_FALSE(image.readJPEG(nullptr, 100));
    EXPECT_FALSE(image.readBMP(nullptr, 100));
    EXPECT_EQ(capture.records().size(), 3u);
}

} // namespace
