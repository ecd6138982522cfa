/*
 * Checks the picture class through its public calls: sizes and their limits, pixel access, change
 * counting, and writing and reading PNG, JPEG and BMP. Tests that provoke a failure open a
 * ReportCapture beforehand and then compare what it caught with the expected report. Round trips
 * start from makeGradient, go through a file or a byte vector, and end in largestDifference.
 * Parameter tables supply the refused sizes and the file formats.
 */
#include "image/Image.h"

#include "tests/support/CaseName.h"
#include "tests/support/Process.h"
#include "tests/support/ReportCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A picture whose every pixel differs from its neighbours in a way that shows a flip, a
// transposition or swapped channels: red grows to the right, green downwards, blue on the
// diagonal, alpha in steps.
void makeGradient(zq_Image& image, int width, int height) {
    ASSERT_TRUE(image.setSize(width, height));
    // Both sides must be at least 2, because the red and green ramps divide by width - 1 and
    // height - 1. At width 37 red runs from 0 to 36 * 255 / 36 = 255. Alpha repeats 255, 215, 175,
    // 135 along x + y.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, static_cast<std::uint8_t>(x * 255 / (width - 1)),
                           static_cast<std::uint8_t>(y * 255 / (height - 1)),
                           static_cast<std::uint8_t>((x + y) * 127 / (width + height)),
                           static_cast<std::uint8_t>(255 - 40 * ((x + y) % 4)));
}

// The largest channel difference between two pictures of the same size; -1 for a size
// mismatch. Alpha is compared only when asked.
int largestDifference(const zq_Image& a, const zq_Image& b, bool withAlpha) {
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return -1;
    int largest = 0;
    const std::size_t bytes = static_cast<std::size_t>(a.getWidth()) * a.getHeight() * 4;
    for (std::size_t i = 0; i < bytes; ++i) {
        if (i % 4 == 3 && !withAlpha)
            continue;
        largest = std::max(largest, std::abs(a.getPixels()[i] - b.getPixels()[i]));
    }
    return largest;
}

std::vector<std::uint8_t> bytesOfFile(const std::string& path) {
    const std::string text = fileContents(path);
    return {text.begin(), text.end()};
}

TEST(Image, StartsEmptyAndTakesSizesWithinItsLimits) {
    zq_Image image;
    EXPECT_EQ(image.getObjectType(), ZQ_TYPE_IMAGE);
    EXPECT_TRUE(image.isEmpty());
    ASSERT_TRUE(image.setSize(3, 2));
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getHeight(), 2);
    // The nines show whether getPixel writes at all: untouched they would add up to 36, while a
    // new picture has zeros.
    std::uint8_t rgba[4] = {9, 9, 9, 9};
    ASSERT_TRUE(image.getPixel(2, 1, rgba));
    EXPECT_EQ(rgba[0] + rgba[1] + rgba[2] + rgba[3], 0);
    ASSERT_TRUE(image.setSize(0, 0));
    EXPECT_TRUE(image.isEmpty());
}

struct SizeCase {
    const char* name;
    int width;
    int height;
};

class ImageRefusedSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ImageRefusedSize, IsReportedAndKeepsThePicture) {
    zq_Image image;
    ASSERT_TRUE(image.setSize(2, 2));
    image.setPixel(1, 1, 10, 20, 30, 40);
    // Taken after setPixel, which raises the count itself, so only the refused setSize could make
    // a difference later.
    const std::uint32_t changes = image.getChangeCount();
    ReportCapture capture;
    EXPECT_FALSE(image.setSize(GetParam().width, GetParam().height));
    EXPECT_TRUE(
        reportedOnce(capture, "zq_Image", "setSize", zq_ImageSizeError, "Image Size Error."));
    std::uint8_t rgba[4];
    ASSERT_TRUE(image.getPixel(1, 1, rgba));
    EXPECT_EQ(rgba[3], 40);
    EXPECT_EQ(image.getChangeCount(), changes);
}

// The last row keeps both sides at maximumSide, so its refusal has to come from the number of
// pixels. The INT32_MAX row has a product far beyond 32 bits, which a check made in int would
// overflow.
const SizeCase refusedSizes[] = {
    {"NegativeWidth", -1, 4},
    {"NegativeHeight", 4, -1},
    {"MostNegative", INT32_MIN, INT32_MIN},
    {"WiderThanTheLimit", zq_Image::maximumSide + 1, 1},
    {"LargestIntegers", INT32_MAX, INT32_MAX},
    {"TooManyPixels", zq_Image::maximumSide, zq_Image::maximumSide},
};
INSTANTIATE_TEST_SUITE_P(Sizes, ImageRefusedSize, ::testing::ValuesIn(refusedSizes), CaseName());

TEST(Image, PixelsOutsideAreRefused) {
    zq_Image image;
    ASSERT_TRUE(image.setSize(4, 3));
    ReportCapture capture;
    EXPECT_TRUE(image.setPixel(3, 2, 1, 2, 3, 4));
    // Naming std::pair once fixes the element type, and the other braces follow it. For a 4 by 3
    // picture x = 4 and y = 3 are the first positions outside, as (3, 2) is the last one inside.
    for (const auto& [x, y] : {std::pair{4, 0}, {0, 3}, {-1, 0}, {0, INT32_MIN}}) {
        std::uint8_t rgba[4] = {7, 7, 7, 7};
        EXPECT_FALSE(image.getPixel(x, y, rgba));
        EXPECT_EQ(rgba[0], 7);
    }
    EXPECT_FALSE(image.setPixel(INT32_MAX, 0, 1, 2, 3, 4));
    // The capture also covers the four refused reads, yet the single report expected is the one
    // from setPixel: getPixel only returns false.
    EXPECT_TRUE(reportedOnce(capture, "zq_Image", "setPixel", zq_ImagePositionError,
                             "Pixel Position Error."));
}

TEST(Image, EveryChangeGrowsTheChangeCount) {
    zq_Image image;
    std::uint32_t last = image.getChangeCount();
    // Compares with the count at the previous call and then moves on to the current one, so each
    // check covers just the steps since the last check.
    const auto changed = [&] {
        const bool grew = image.getChangeCount() != last;
        last = image.getChangeCount();
        return grew;
    };
    image.setSize(2, 2);
    EXPECT_TRUE(changed());
    image.setPixel(0, 0, 1, 1, 1, 1);
    EXPECT_TRUE(changed());
    image.fill(0, 0, 0, 0);
    EXPECT_TRUE(changed());
    image.editPixels()[0] = 5;
    EXPECT_TRUE(changed());
    zq_Image other;
    other.setSize(1, 1);
    image.copyFrom(other);
    EXPECT_TRUE(changed());
    EXPECT_EQ(image.getWidth(), 1);
    // After copyFrom both pictures are equal, so the move changes no pixel and must still be
    // counted. It also has to leave the source empty.
    image = std::move(other);
    EXPECT_TRUE(changed());
    EXPECT_TRUE(other.isEmpty());
}

struct RoundTripCase {
    const char* name;
    int format;
    const char* fileName;
    const char* magic;
    int colourTolerance; // largest channel difference after the trip
    bool keepsAlpha;
};

class ImageRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ImageRoundTrip, WritesTheChosenFormatAndReadsItBack) {
    const RoundTripCase& c = GetParam();
    zq_Image original;
    makeGradient(original, 37, 23); // odd sizes: row padding, chroma subsampling at the edges
    const std::string path = testOutputPath(std::string("image-") + c.fileName);
    ReportCapture capture;
    ASSERT_TRUE(original.writeFile(path, c.format, 95));
    const std::vector<std::uint8_t> bytes = bytesOfFile(path);
    const std::string magic = c.magic;
    // Must be fatal: the next line reads magic.size() bytes from the start, which a shorter file
    // does not have.
    ASSERT_GE(bytes.size(), magic.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + magic.size()), magic);

    zq_Image copy;
    ASSERT_TRUE(copy.readFile(path));
    EXPECT_TRUE(capture.empty());
    EXPECT_LE(largestDifference(original, copy, false), c.colourTolerance);
    // A size mismatch gives -1, which would pass the upper bound above, so it needs its own check.
    EXPECT_GE(largestDifference(original, copy, false), 0) << "size changed";
    if (c.keepsAlpha) {
        // Equal results mean that alpha is off by no more than the colours are; with a tolerance
        // of 0 it is unchanged.
        EXPECT_EQ(largestDifference(original, copy, true),
                  largestDifference(original, copy, false));
    } else {
        // makeGradient gives pixel (1, 0) alpha 215, so 255 here shows that the file dropped it.
        // Pixel (0, 0) starts at 255 and would prove nothing.
        std::uint8_t rgba[4];
        ASSERT_TRUE(copy.getPixel(1, 0, rgba));
        EXPECT_EQ(rgba[3], 255);
    }
    std::remove(path.c_str());
}

const RoundTripCase roundTrips[] = {
    {"Png", zq_ImagePNG, "trip.png", "\x89PNG\r\n\x1a\n", 0, true},
    {"Jpeg", zq_ImageJPEG, "trip.jpg", "\xff\xd8\xff", 12, false},
    {"BmpForFormatZero", zq_ImageBMP, "trip0.bmp", "BM", 0, true},
    {"BmpForAnyOtherFormat", 7, "trip7.bmp", "BM", 0, true},
};
INSTANTIATE_TEST_SUITE_P(Formats, ImageRoundTrip, ::testing::ValuesIn(roundTrips), CaseName());

TEST(Image, JpegQualityTradesSizeForFidelity) {
    zq_Image original;
    makeGradient(original, 64, 64);
    std::vector<std::uint8_t> low;
    std::vector<std::uint8_t> high;
    ASSERT_TRUE(original.writeJPEG(low, 10));
    ASSERT_TRUE(original.writeJPEG(high, 100));
    EXPECT_LT(low.size(), high.size());
    zq_Image fromLow;
    zq_Image fromHigh;
    ASSERT_TRUE(fromLow.readJPEG(low.data(), low.size()));
    ASSERT_TRUE(fromHigh.readJPEG(high.data(), high.size()));
    EXPECT_LT(largestDifference(original, fromHigh, false),
              largestDifference(original, fromLow, false));

    ReportCapture capture;
    std::vector<std::uint8_t> untouched = {1, 2, 3};
    for (const int quality : {-1, 101, INT32_MIN}) {
        EXPECT_FALSE(original.writeJPEG(untouched, quality));
        EXPECT_EQ(untouched.size(), 3u);
    }
    EXPECT_EQ(capture.records().size(), 3u);
    EXPECT_EQ(capture.records().front().message, "JPEG Quality Error.");
}

TEST(Image, AnEmptyPictureIsNotWritten) {
    const zq_Image empty;
    std::vector<std::uint8_t> bytes;
    for (const char* method : {"writePNG", "writeJPEG", "writeBMP"}) {
        ReportCapture capture;
        const std::string name = method;
        // The same string selects the call and names the method expected in the report, so a new
        // entry in the list needs its own branch here; otherwise it would run writeBMP.
        const bool written = name == "writePNG"    ? empty.writePNG(bytes)
                             : name == "writeJPEG" ? empty.writeJPEG(bytes, 80)
                                                   : empty.writeBMP(bytes);
        EXPECT_FALSE(written);
        EXPECT_TRUE(
            reportedOnce(capture, "zq_Image", method, zq_ImageEmptyError, "Empty Image Error."));
    }
}

TEST(Image, FilesThatCannotBeOpenedOrRecognisedAreReported) {
    zq_Image image;
    ASSERT_TRUE(image.setSize(1, 1));
    {
        ReportCapture capture;
        EXPECT_FALSE(image.readFile("/nonexistent/picture.png"));
        EXPECT_TRUE(
            reportedOnce(capture, "zq_Image", "readFile", zq_ImageFileError, "File Open Error."));
    }
    {
        ReportCapture capture;
        EXPECT_FALSE(image.writeFile("/nonexistent/picture.png", zq_ImagePNG));
        EXPECT_TRUE(
            reportedOnce(capture, "zq_Image", "writeFile", zq_ImageFileError, "File Open Error."));
    }
    {
        const std::string path = testOutputPath("image-text.txt");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("GIF89a is not one of ours", file);
        std::fclose(file);
        ReportCapture capture;
        EXPECT_FALSE(image.readFile(path));
        EXPECT_TRUE(reportedOnce(capture, "zq_Image", "readFile", zq_ImageFormatError,
                                 "Image Format Error."));
        std::remove(path.c_str());
    }
    // Each failed call before this point had to leave the 1 by 1 picture alone.
    EXPECT_EQ(image.getWidth(), 1);
}

} // namespace
