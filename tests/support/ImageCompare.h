#pragma once

#include <gtest/gtest.h>

#include <string>

// Passes when two PNG pictures have the same size and at most `maximumDiffering` pixels
// differ by more than `tolerance` in any channel, so that another Mesa version's rounding
// still passes. On failure a difference picture is written next to `actualPng`.
::testing::AssertionResult picturesMatch(const std::string& actualPng,
                                         const std::string& expectedPng, int tolerance,
                                         int maximumDiffering);
