#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string rgbOf(const std::string& png) {
    return commandOutput("/usr/bin/convert '" + png + "' -depth 8 rgb:-");
}

// The picture in the README is what the renderer draws today: the tool's output matches it
// within a small tolerance, so a rounding change in another Mesa version still passes.
TEST(RenderPicture, MatchesThePictureInTheDocumentation) {
    const std::string output = testOutputPath("scene.png");
    ChildProcess tool;
    ASSERT_TRUE(tool.start(ZQ_RENDER_PICTURE_PATH, {}, "", {output}));
    int status = -1;
    ASSERT_TRUE(tool.waitExit(60.0, status));
    ASSERT_EQ(status, 0);

    const std::string expected = rgbOf(ZQ_DOCS_PICTURE);
    const std::string actual = rgbOf(output);
    ASSERT_EQ(expected.size(), 640u * 480u * 3u);
    ASSERT_EQ(actual.size(), expected.size());
    int differing = 0;
    for (std::size_t i = 0; i < expected.size(); i += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(static_cast<unsigned char>(actual[i + c]) -
                         static_cast<unsigned char>(expected[i + c])) > 8) {
                ++differing;
                break;
            }
        }
    }
    if (differing > 640 * 480 / 100)
        commandOutput("/usr/bin/compare '" + output + "' '" + std::string(ZQ_DOCS_PICTURE) + "' '" +
                      testOutputPath("scene-difference.png") + "' 2>/dev/null");
    EXPECT_LE(differing, 640 * 480 / 100) << "see " << output << " and scene-difference.png";
}

} // namespace
