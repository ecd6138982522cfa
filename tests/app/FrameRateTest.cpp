#include "app/FrameRate.h"

#include <gtest/gtest.h>

namespace {

// Time passes only when the controller sleeps, or when a test moves it on. `time` is the
// millisecond reading the controller sees; `fraction` the microseconds within it.
class FakeClock : public zqut_Clock {
public:
    explicit FakeClock(std::uint32_t start) : time(start) {}
    std::uint64_t nowMicroseconds() override {
        return static_cast<std::uint64_t>(time) * 1000u + fraction;
    }
    void sleepUntil(std::uint64_t microseconds) override {
        ++sleeps;
        microseconds -= wakeEarly;
        wakeEarly = 0;
        const std::uint64_t from = nowMicroseconds();
        if (microseconds <= from)
            return;
        sleptMicroseconds += microseconds - from;
        slept = static_cast<std::uint32_t>(sleptMicroseconds / 1000u);
        time = static_cast<std::uint32_t>(microseconds / 1000u);
        fraction = static_cast<std::uint32_t>(microseconds % 1000u);
    }

    std::uint32_t time;
    std::uint32_t fraction = 0;
    std::uint32_t slept = 0;
    std::uint64_t sleptMicroseconds = 0;
    int sleeps = 0;
    // The next sleep returns this many microseconds before its time, as after a signal.
    std::uint32_t wakeEarly = 0;
};

TEST(FrameRate, FirstFrameStartsTheScheduleWithoutSleeping) {
    FakeClock clock(5000);
    zqut_FrameRate rate(60, true, clock);
    EXPECT_FLOAT_EQ(rate.interval, 1000.0f / 60.0f);
    rate.waitFrame();
    EXPECT_TRUE(rate.shouldDraw());
    EXPECT_EQ(clock.slept, 0u);
    EXPECT_EQ(rate.baseTime, 5000u);
    EXPECT_FALSE(rate.firstCall);
}

TEST(FrameRate, FramesWaitUntilJustAfterTheirTruncatedSlots) {
    FakeClock clock(1000);
    zqut_FrameRate rate(60, true, clock);
    rate.waitFrame();
    // The first frame counts as frame 1, so the next slots lie at +33, +49, +66, +83;
    // a frame ends 1 ms after its slot.
    for (std::uint32_t slot : {33u, 49u, 66u, 83u}) {
        rate.waitFrame();
        EXPECT_TRUE(rate.shouldDraw());
        EXPECT_EQ(clock.time, 1000u + slot + 1u);
    }
}

TEST(FrameRate, AFrameCalledExactlyAtItsSlotStillSleeps) {
    FakeClock clock(0);
    zqut_FrameRate rate(60, true, clock);
    rate.waitFrame();
    clock.time = 33;
    rate.waitFrame();
    EXPECT_EQ(clock.slept, 1u);
    EXPECT_TRUE(rate.shouldDraw());
}

TEST(FrameRate, WaitingIsOneSleepToTheStartOfTheMillisecondAfterTheSlot) {
    FakeClock clock(0);
    zqut_FrameRate rate(60, true, clock);
    rate.waitFrame();
    clock.time = 20;
    clock.fraction = 400;
    rate.waitFrame(); // slot 33
    EXPECT_EQ(clock.sleeps, 1);
    EXPECT_EQ(clock.sleptMicroseconds, 13600u);
    EXPECT_EQ(clock.time, 34u);
    EXPECT_EQ(clock.fraction, 0u);
}

TEST(FrameRate, AnEarlyWakeSleepsAgainUntilTheSlotIsPast) {
    FakeClock clock(0);
    zqut_FrameRate rate(60, true, clock);
    rate.waitFrame();
    clock.wakeEarly = 1500; // wakes at 32.5 ms, still within the slot
    rate.waitFrame();
    EXPECT_EQ(clock.sleeps, 2);
    EXPECT_EQ(clock.time, 34u);
    EXPECT_TRUE(rate.shouldDraw());
}

TEST(FrameRate, LateFrameIsSkippedWithSkippingOnAndDrawnWithItOff) {
    for (bool skipping : {true, false}) {
        FakeClock clock(0);
        zqut_FrameRate rate(60, skipping, clock);
        rate.waitFrame();
        clock.time = 60; // frame 2 (slot 33) is past the following slot, 49
        rate.waitFrame();
        EXPECT_EQ(clock.slept, 0u) << "skipping " << skipping;
        EXPECT_EQ(rate.shouldDraw(), !skipping);
        EXPECT_EQ(rate.skipCount, skipping ? 1u : 0u);
        // Frame 3 (slot 49) is late but not past its successor: drawn at once.
        rate.waitFrame();
        EXPECT_TRUE(rate.shouldDraw());
        EXPECT_EQ(clock.slept, 0u);
        // Frame 4 is on time again and waits for its own slot, 66: the schedule kept its pace.
        rate.waitFrame();
        EXPECT_EQ(clock.time, 67u);
    }
}

TEST(FrameRate, OneSecondOfEvenFramesIsCountedAtTheRestart) {
    FakeClock clock(0);
    zqut_FrameRate rate(60, true, clock);
    for (int frame = 0; frame < 60; ++frame)
        rate.waitFrame();
    EXPECT_EQ(rate.framesLastSecond, 60u);
    EXPECT_EQ(rate.skipsLastSecond, 0u);
    EXPECT_EQ(rate.frameCount, 0u);
    EXPECT_EQ(rate.baseTime, clock.time);
}

TEST(FrameRate, AfterALongPauseTheScheduleRestartsFromNow) {
    FakeClock clock(0);
    zqut_FrameRate rate(60, true, clock);
    rate.waitFrame();
    rate.waitFrame();
    clock.time = 5000;
    rate.waitFrame();
    EXPECT_FALSE(rate.shouldDraw());
    EXPECT_EQ(rate.baseTime, 5000u);
    EXPECT_EQ(rate.skipsLastSecond, 1u);
    rate.waitFrame();
    EXPECT_TRUE(rate.shouldDraw());
    EXPECT_EQ(clock.time, 5017u);
}

TEST(FrameRate, PacingCarriesOnAcrossTheClockWrapAround) {
    FakeClock clock(0xFFFFFFF0u);
    zqut_FrameRate rate(60, true, clock);
    rate.waitFrame();
    rate.waitFrame(); // slot 33 ms after the start, past the wrap
    EXPECT_TRUE(rate.shouldDraw());
    EXPECT_EQ(rate.skipCount, 0u);
    EXPECT_EQ(clock.time, 0xFFFFFFF0u + 34u);
}

TEST(FrameRate, NewRateChangesTheIntervalButNotTheSchedule) {
    FakeClock clock(0);
    zqut_FrameRate rate(60, true, clock);
    rate.waitFrame();
    rate.setRate(30);
    EXPECT_FLOAT_EQ(rate.interval, 1000.0f / 30.0f);
    rate.waitFrame();
    EXPECT_EQ(clock.time, 67u); // frame 2 of the same base: trunc(66.67) + 1
}

// Rates the application never sets: none of them may hang a frame or convert an infinite
// slot time (rate 0) into an integer.
TEST(FrameRate, ExtremeRatesNeverWait) {
    for (const int extreme : {0, -1, 2147483647, -2147483647 - 1}) {
        for (const bool skipping : {true, false}) {
            FakeClock clock(1000);
            zqut_FrameRate rate(extreme, skipping, clock);
            for (int frame = 0; frame < 5; ++frame) {
                clock.time += 1;
                rate.waitFrame();
            }
            EXPECT_EQ(clock.sleeps, 0) << "rate " << extreme << " skipping " << skipping;
        }
    }
}

} // namespace
