/*
 * Compares two pictures pixel by pixel and, on failure, leaves evidence as PNG files.
 * Inconsistent, empty or differently sized pictures are refused before the loop, which counts the
 * differing pixels and paints the difference picture in one pass. The PNG variant only loads both
 * files and hands them on. The file names depend on a counter kept between calls, so outputStem
 * must be called just once for a failure.
 */
#include "tests/support/ImageComparison.h"

#include "tests/support/PngFile.h"
#include "tests/support/Process.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The running test's name as a file name; a second failure within one test gets a number,
// so that it does not overwrite the first one's pictures.
std::string outputStem() {
    // Null while no test is running.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "image";
    // Parameterised tests have slashes in their names, which would be taken for folders.
    std::replace(name.begin(), name.end(), '/', '-');
    // Only the last name is remembered: failures in A, A, B give A, A-2, B.
    static std::string lastName;
    static int failures = 0;
    failures = name == lastName ? failures + 1 : 1;
    lastName = name;
    return testOutputPath(failures == 1 ? name : name + "-" + std::to_string(failures));
}

// Alpha counts here, unlike in near().
int largestChannelDifference(Rgba a, Rgba b) {
    return std::max(
        {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// Names the written files, or says that they could not be written.
std::string written(const std::string& what, const std::string& path, const Image& image) {
    return savePng(path, image) ? what + " " + path : what + " not written to " + path;
}

} // namespace

::testing::AssertionResult compareImages(const Image& expected, const Image& actual,
                                         int channelTolerance, double maxDifferingFraction) {
    // Comes first because at() reads an inconsistent picture as transparent black, so two such
    // pictures of one size would match.
    if (!expected.consistent() || !actual.consistent())
        return ::testing::AssertionFailure()
               << "a picture's pixels do not match its size: expected " << expected.width << " x "
               << expected.height << " with " << expected.pixels.size() << " bytes, actual "
               << actual.width << " x " << actual.height << " with " << actual.pixels.size()
               << " bytes";
    // Two empty pictures have no differing pixel and would otherwise pass.
    if (expected.empty())
        return ::testing::AssertionFailure() << "the expected picture is empty";
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure()
               << "the sizes differ: expected " << expected.width << " x " << expected.height
               << ", actual " << actual.width << " x " << actual.height << "; "
               << written("actual picture", outputStem() + "-actual.png", actual);

    Image difference(expected.width, expected.height, Rgba{});
    long differing = 0;
    int worst = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const Rgba want = expected.at(x, y);
            const int change = largestChannelDifference(want, actual.at(x, y));
            // Taken over all pixels, also those within the tolerance.
            worst = std::max(worst, change);
            if (change > channelTolerance) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
                // The red grows with the difference but starts at 128, so that a small one can
                // still be seen: 150 gives 203, 255 gives 255.
                difference.set(x, y, {128 + change / 2, 0, 0, 255});
            } else {
                // A quarter of the mean colour: 100, 100, 100 gives 25, and white gives 63, well
                // below the faintest red.
                const int grey = (want.r + want.g + want.b) / 12;
                difference.set(x, y, {grey, grey, grey, 255});
            }
        }
    }
    const double pixels = static_cast<double>(expected.width) * expected.height;
    // Written so that a NaN allowance fails rather than passes; the margin keeps an allowance
    // given as a count divided by the size from rounding below that count.
    if (differing <= maxDifferingFraction * pixels + 1e-6)
        return ::testing::AssertionSuccess();
    const std::string stem = outputStem();
    // With a negative allowance no pixel need differ; the first position is then (-1, -1), which
    // at() answers with transparent black.
    return ::testing::AssertionFailure()
           << differing << " of " << static_cast<long>(pixels) << " pixels ("
           << 100.0 * differing / pixels << "%) differ by more than " << channelTolerance
           << " in a channel, at most " << 100.0 * maxDifferingFraction
           << "% may; the largest difference is " << worst << ", the first at (" << firstX << ", "
           << firstY << "): expected " << expected.at(firstX, firstY) << ", actual "
           << actual.at(firstX, firstY) << "; "
           << written("actual picture", stem + "-actual.png", actual) << ", "
           << written("difference picture", stem + "-difference.png", difference);
}

::testing::AssertionResult comparePngFiles(const std::string& expectedPath,
                                           const std::string& actualPath, int channelTolerance,
                                           double maxDifferingFraction) {
    Image expected;
    Image actual;
    std::string problem;
    // The second file is not tried once the first has failed, so the message is about the first.
    if (!loadPng(expectedPath, expected, problem) || !loadPng(actualPath, actual, problem))
        return ::testing::AssertionFailure() << problem;
    return compareImages(expected, actual, channelTolerance, maxDifferingFraction);
}
