#include "tests/support/CaseName.h"
#include "tests/support/ImageComparison.h"
#include "tests/support/Process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct ExampleCase {
    const char* name;
};

class ExamplePicture : public ::testing::TestWithParam<ExampleCase> {};

// Each example draws its own picture (--picture), which must match the one the README shows:
// every channel within 24, except at edges where a rounding may tip a pixel (1% of them).
TEST_P(ExamplePicture, MatchesTheOneInTheReadme) {
    const std::string name = GetParam().name;
    const std::string actual = testOutputPath("example-" + name + ".png");
    std::remove(actual.c_str());
    ChildProcess example;
    ASSERT_TRUE(example.start(std::string(ZQ_EXAMPLES_DIR) + "/" + name, {},
                              testOutputPath("example-" + name + ".log"), {"--picture", actual}));
    int status = -1;
    ASSERT_TRUE(example.waitExit(60, status));
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(comparePngFiles(std::string(ZQ_EXAMPLE_PICTURES_DIR) + "/" + name + ".png", actual,
                                24, 0.01));
}

const ExampleCase examples[] = {{"textured_shapes"}, {"pick_highlight"}, {"capture_window"}};
INSTANTIATE_TEST_SUITE_P(Examples, ExamplePicture, ::testing::ValuesIn(examples), CaseName());

} // namespace
