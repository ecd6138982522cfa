/*
 * Tests the picture type, its PNG reading and writing, and the picture comparison. A small sample
 * picture runs through the first two, and some of the bad PNG files are made by altering its saved
 * bytes. The comparison tests provoke failures on purpose: they check the returned result instead
 * of letting it fail the test, and one of them reads the written pictures back.
 */
#include "tests/support/Image.h"

#include "tests/support/ImageComparison.h"
#include "tests/support/PngFile.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <zlib.h>

namespace {

// Two rows of three, with every channel and a half-transparent pixel.
Image sample() {
    Image image(3, 2, {0, 0, 0});
    image.set(0, 0, {255, 0, 0});
    image.set(1, 0, {0, 255, 0});
    image.set(2, 0, {0, 0, 255});
    image.set(0, 1, {12, 34, 56, 128});
    // White under zero alpha: its colour would be lost if loading blended it with a background.
    image.set(1, 1, {255, 255, 255, 0});
    return image;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The sample as PNG bytes, through a file of this process's own: tests run in parallel.
std::string validPng() {
    const std::string path =
        testOutputPath("image-test-valid-" + std::to_string(getpid()) + ".png");
    EXPECT_TRUE(savePng(path, sample()));
    std::string bytes = fileContents(path);
    std::remove(path.c_str());
    return bytes;
}

// A valid PNG whose header claims another size, with the header's checksum mended.
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string bytes = validPng();
    const std::size_t chunk = 12; // signature, then length, then "IHDR"
    // From the type on, the header needs 4 bytes of type, 13 of data and 4 of checksum.
    if (bytes.size() < chunk + 21)
        return bytes;
    // PNG stores numbers with the high byte first: 200000 becomes 00 03 0D 40.
    for (int i = 0; i < 4; ++i) {
        bytes[chunk + 4 + i] = static_cast<char>(width >> (24 - 8 * i));
        bytes[chunk + 8 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    // Without a matching checksum a decoder could refuse the file for that instead of for its
    // size. The length field is not part of it.
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + chunk), 4 + 13); // type + data
    for (int i = 0; i < 4; ++i)
        bytes[chunk + 17 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return bytes;
}

TEST(PngFile, WhatIsSavedLoadsBackPixelForPixel) {
    const std::string path = testOutputPath("image-test-round-trip.png");
    ASSERT_TRUE(savePng(path, sample()));
    Image loaded;
    std::string problem;
    ASSERT_TRUE(loadPng(path, loaded, problem)) << problem;
    EXPECT_EQ(loaded.width, 3);
    EXPECT_EQ(loaded.height, 2);
    EXPECT_EQ(loaded.pixels, sample().pixels) << "transparency is kept, not composed";
}

struct BadPngCase {
    const char* name;
    std::string (*bytes)(); // made when the case runs
    const char* problemMentions;
};

class PngFileRefuses : public ::testing::TestWithParam<BadPngCase> {};

TEST_P(PngFileRefuses, AndLeavesTheImageAsItWas) {
    const std::string path = testOutputPath(std::string("image-test-") + GetParam().name + ".png");
    // An earlier run may have left a file, and the Missing case, whose bytes are empty, needs
    // there to be none.
    std::remove(path.c_str());
    if (const std::string bytes = GetParam().bytes(); !bytes.empty())
        writeBytes(path, bytes);
    Image image = sample();
    std::string problem;
    EXPECT_FALSE(loadPng(path, image, problem));
    EXPECT_EQ(image.pixels, sample().pixels);
    EXPECT_EQ(image.width, 3);
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
    // An empty mention is found in any text, so those cases ask only for the path.
    EXPECT_NE(problem.find(GetParam().problemMentions), std::string::npos) << problem;
}

// Truncated keeps a whole signature and so gets past the first check in loadPng. 200000 x 200000
// claims 40 billion pixels and 1000000 x 100 claims 100 million. Both must be refused by readFile,
// as "at most" occurs only in the message for its failure, not in the one for maximumImagePixels.
const BadPngCase badPngCases[] = {
    {"Missing", [] { return std::string(); }, ""},
    {"NotAPng", [] { return std::string("BM not a PNG file, though a bitmap's start"); },
     "not a PNG"},
    {"Truncated", [] { return validPng().substr(0, validPng().size() / 2); }, ""},
    {"HeaderBeyondMemory", [] { return pngClaiming(200000, 200000); }, "at most"},
    {"HeaderOfMostPixelsInOneRow", [] { return pngClaiming(1000000, 100); }, "at most"},
    {"ZeroWidth", [] { return pngClaiming(0, 2); }, ""},
};
// Names each test after its case instead of its index, so case names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Files, PngFileRefuses, ::testing::ValuesIn(badPngCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PngFile, RefusesToSaveWhatIsNoPictureOrWhereNothingCanBeWritten) {
    Image inconsistent = sample();
    // Leaves 23 bytes where 3 x 2 pixels need 24.
    inconsistent.pixels.pop_back();
    EXPECT_FALSE(savePng(testOutputPath("image-test-empty.png"), Image()));
    EXPECT_FALSE(savePng(testOutputPath("image-test-inconsistent.png"), inconsistent));
    EXPECT_FALSE(savePng("/nonexistent/folder/picture.png", sample()));
}

TEST(Image, SizesThatCannotBeHeldGiveAnEmptyImage) {
    // The last two sizes are positive, but their pixel counts pass maximumImagePixels.
    for (const auto& [width, height] :
         {std::pair{0, 5}, {5, -1}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MAX, 1 << 20}}) {
        const Image image(width, height, {1, 2, 3});
        EXPECT_TRUE(image.empty()) << width << " x " << height;
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(image.at(0, 0), (Rgba{0, 0, 0, 0}));
    }
}

TEST(Image, CroppingClipsToThePictureWhateverTheRectangle) {
    const Image image = sample();
    const Image right = image.cropped(1, 0, 5, 5);
    EXPECT_EQ(right.width, 2);
    EXPECT_EQ(right.height, 2);
    EXPECT_EQ(right.at(0, 0), (Rgba{0, 255, 0}));
    EXPECT_EQ(right.at(0, 1), (Rgba{255, 255, 255, 0}));
    // INT_MIN + INT_MAX is -1, so the rectangle ends before the picture begins.
    EXPECT_EQ(image.cropped(INT_MIN, INT_MIN, INT_MAX, INT_MAX).width, 0);
    // The right edge would overflow an int; in 64 bits it is clipped to 3, left of the start.
    EXPECT_EQ(image.cropped(INT_MAX, 0, INT_MAX, 1).width, 0);
    EXPECT_EQ(image.cropped(-5, -5, INT_MAX, INT_MAX).pixels, image.pixels);
    EXPECT_EQ(image.cropped(0, 0, -1, 2).width, 0);
    EXPECT_EQ(image.at(3, 0), (Rgba{0, 0, 0, 0})) << "outside";
    Image copy = image;
    copy.set(-1, 0, {9, 9, 9});
    copy.set(0, INT_MAX, {9, 9, 9});
    EXPECT_EQ(copy.pixels, image.pixels);
}

TEST(CompareImages, PassesWithinTheToleranceAndTheAllowance) {
    const Image expected(10, 10, {100, 100, 100});
    Image actual = expected;
    actual.set(0, 0, {103, 97, 100});
    EXPECT_TRUE(compareImages(expected, actual, 3, 0));
    actual.set(5, 5, {0, 0, 0});
    EXPECT_TRUE(compareImages(expected, actual, 3, 0.01)) << "one pixel of a hundred";
    // 0.0099 of 100 pixels is 0.99, less than the one that differs.
    EXPECT_FALSE(compareImages(expected, actual, 3, 0.0099));
    // Makes a second differing pixel, 165 apart in alpha alone.
    actual.set(6, 6, {100, 100, 100, 90});
    EXPECT_FALSE(compareImages(expected, actual, 3, 0.01)) << "alpha counts too";
}

TEST(CompareImages, FailureWritesTheActualAndTheDifferencePicturesAndNamesThem) {
    const Image expected(4, 3, {100, 100, 100});
    Image actual = expected;
    actual.set(2, 1, {100, 250, 100});
    // Repeats what outputStem makes of this test's name, so renaming the test means changing it
    // here.
    const std::string stem =
        testOutputPath("CompareImages.FailureWritesTheActualAndTheDifferencePicturesAndNamesThem");
    // Files of an earlier run would let the checks below pass without anything being written.
    for (const char* file : {"-actual.png", "-difference.png", "-2-actual.png"})
        std::remove((stem + file).c_str());
    const ::testing::AssertionResult result = compareImages(expected, actual, 8, 0);
    ASSERT_FALSE(result);
    const std::string message = result.message();
    EXPECT_NE(message.find("1 of 12 pixels"), std::string::npos) << message;
    EXPECT_NE(message.find("(2, 1)"), std::string::npos) << message;
    EXPECT_NE(message.find(stem + "-actual.png"), std::string::npos) << message;
    EXPECT_NE(message.find(stem + "-difference.png"), std::string::npos) << message;

    Image written;
    std::string problem;
    ASSERT_TRUE(loadPng(stem + "-actual.png", written, problem)) << problem;
    EXPECT_EQ(written.pixels, actual.pixels);
    ASSERT_TRUE(loadPng(stem + "-difference.png", written, problem)) << problem;
    EXPECT_EQ(written.at(2, 1), (Rgba{128 + 150 / 2, 0, 0})) << "the differing pixel in red";
    EXPECT_EQ(written.at(0, 0), (Rgba{25, 25, 25})) << "the others in a dim grey";

    // The same test name again, so this failure is numbered 2.
    EXPECT_FALSE(compareImages(expected, actual, 8, 0));
    EXPECT_TRUE(std::ifstream(stem + "-2-actual.png").good()) << "a second failure keeps the first";
}

TEST(CompareImages, FailsOnSizesPixelsOrAllowancesThatDoNotFit) {
    const Image picture(4, 3, {100, 100, 100});
    Image inconsistent = picture;
    inconsistent.pixels.resize(5);
    struct Case {
        const char* name;
        ::testing::AssertionResult result;
        const char* mentions;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The comparisons run while the table is built. Where the allowance is 1 every pixel may
    // differ, so only the checks before the pixel loop can refuse. NaN compares false with
    // everything, and an allowance of -1 is not met even by 0 differing pixels.
    const Case cases[] = {
        {"other size", compareImages(picture, Image(3, 4, {100, 100, 100}), 0, 1), "3 x 4"},
        {"both empty", compareImages(Image(), Image(), 0, 1), "empty"},
        {"inconsistent", compareImages(picture, inconsistent, 255, 1), "5 bytes"},
        {"NaN allowance", compareImages(picture, Image(4, 3, {0, 0, 0}), 0, nan), "12 of 12"},
        {"negative allowance", compareImages(picture, picture, 0, -1), "0 of 12"},
    };
    for (const Case& row : cases) {
        EXPECT_FALSE(row.result) << row.name;
        EXPECT_NE(std::string(row.result.message()).find(row.mentions), std::string::npos)
            << row.name << ": " << row.result.message();
    }
}

} // namespace
