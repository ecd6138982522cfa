#pragma once

#include "tests/support/Image.h"

#include <gtest/gtest.h>

#include <string>

// Passes when both pictures have the same size and at most `maxDifferingFraction` of the
// pixels differ by more than `channelTolerance` in any channel, alpha included. On failure
// it writes the actual picture and a difference picture (differing pixels red, the rest a
// dim grey of the expected picture) into the test output folder, named after the running
// test, and names both files in the message.
::testing::AssertionResult compareImages(const Image& expected, const Image& actual,
                                         int channelTolerance, double maxDifferingFraction);
// The same for two PNG files; fails, saying why, when either cannot be read.
::testing::AssertionResult comparePngFiles(const std::string& expectedPath,
                                           const std::string& actualPath, int channelTolerance,
                                           double maxDifferingFraction);
