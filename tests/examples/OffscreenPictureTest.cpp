#include "tests/support/ImageComparison.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The picture in the README is what the renderer draws today: the example's output matches it
// within a small tolerance, so a rounding change in another Mesa version still passes.
TEST(OffscreenPicture, MatchesThePictureInTheDocumentation) {
    const std::string output = testOutputPath("offscreen_picture.png");
    ChildProcess tool;
    ASSERT_TRUE(tool.start(ZQ_OFFSCREEN_PICTURE_PATH, {}, "", {output}));
    int status = -1;
    ASSERT_TRUE(tool.waitExit(60.0, status));
    ASSERT_EQ(status, 0);

    EXPECT_TRUE(comparePngFiles(ZQ_DOCS_PICTURE, output, 8, 0.01));
}

} // namespace
