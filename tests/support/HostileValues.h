/*
 * Extreme numbers for feeding to functions under test: a quiet NaN, positive infinity and both
 * ends of the 32-bit integer range.
 */
#pragma once

#include <cstdint>
#include <limits>

// Values every public call is tried with.
inline constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
inline constexpr double infinity = std::numeric_limits<double>::infinity();
inline constexpr std::int32_t smallestInt = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t largestInt = std::numeric_limits<std::int32_t>::max();
