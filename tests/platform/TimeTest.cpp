/*
 * Checks platform/Time.h against its own microsecond clock, by reading it before and after the
 * call under test.
 */
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(Time, MillisecondsAreTheMicrosecondClockDividedByAThousand) {
    const std::uint64_t before = platform::monotonicMicroseconds();
    const std::uint32_t milliseconds = platform::timeGetTime();
    const std::uint64_t after = platform::monotonicMicroseconds();
    // Both bounds are cut to 32 bits like the result, which wraps.
    EXPECT_GE(milliseconds, static_cast<std::uint32_t>(before / 1000u));
    EXPECT_LE(milliseconds, static_cast<std::uint32_t>(after / 1000u));
}

TEST(Time, SleepUntilWakesAtItsTimeNotBeforeAndReturnsAtOnceForThePast) {
    // Bounds above are loose: a loaded machine wakes late, but never a second late here.
    const std::uint64_t start = platform::monotonicMicroseconds();
    // Three and a half milliseconds: a sleep rounded down to whole ones would wake too early.
    const std::uint64_t wake = start + 3500;
    platform::sleepUntilMicroseconds(wake);
    const std::uint64_t woke = platform::monotonicMicroseconds();
    EXPECT_GE(woke, wake);
    EXPECT_LT(woke, wake + 1000000u);

    platform::sleepUntilMicroseconds(start);
    platform::sleepUntilMicroseconds(0);
    EXPECT_LT(platform::monotonicMicroseconds() - woke, 1000000u);
}

} // namespace
