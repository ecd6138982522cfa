/*
 * Compares two PNG files through ImageMagick's command-line tools. The sizes are compared first,
 * then the raw RGB bytes, pixel by pixel. Only when too many pixels differ is a difference picture
 * asked for.
 */
#include "tests/support/ImageCompare.h"

#include "tests/support/Process.h"

#include <cstdlib>

namespace {

// Three bytes a pixel without a header, so a 4 x 3 picture gives 36.
std::string rgbOf(const std::string& png) {
    return commandOutput("/usr/bin/convert '" + png + "' -depth 8 rgb:-");
}

std::string sizeOf(const std::string& png) {
    return trimmed(commandOutput("/usr/bin/identify -format '%wx%h' '" + png + "' 2>/dev/null"));
}

} // namespace

::testing::AssertionResult picturesMatch(const std::string& actualPng,
                                         const std::string& expectedPng, int tolerance,
                                         int maximumDiffering) {
    const std::string expectedSize = sizeOf(expectedPng);
    const std::string actualSize = sizeOf(actualPng);
    // Two unreadable files would both give an empty size and so seem equal, hence the first test.
    if (expectedSize.empty() || expectedSize != actualSize)
        return ::testing::AssertionFailure() << actualPng << " is " << actualSize << ", "
                                             << expectedPng << " is " << expectedSize;
    const std::string expected = rgbOf(expectedPng);
    const std::string actual = rgbOf(actualPng);
    if (expected.empty() || actual.size() != expected.size())
        return ::testing::AssertionFailure() << "cannot read the pixels of both pictures";
    int differing = 0;
    for (std::size_t i = 0; i + 2 < expected.size(); i += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
            // Plain char may be signed: without the casts 200 against 100 would count as 156
            // apart.
            if (std::abs(static_cast<unsigned char>(actual[i + c]) -
                         static_cast<unsigned char>(expected[i + c])) > tolerance) {
                ++differing;
                // A pixel counts once, however many of its channels differ.
                break;
            }
        }
    }
    if (differing <= maximumDiffering)
        return ::testing::AssertionSuccess();
    // Turns out/a.png into out/a-difference.png.
    const std::string difference = actualPng.substr(0, actualPng.rfind('.')) + "-difference.png";
    commandOutput("/usr/bin/compare '" + actualPng + "' '" + expectedPng + "' '" + difference +
                  "' 2>/dev/null");
    return ::testing::AssertionFailure()
           << differing << " pixels differ; see " << actualPng << " and " << difference;
}
