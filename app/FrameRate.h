#pragma once

#include <cstdint>

// The clock the frame pacing reads and sleeps on; tests substitute their own. The pacing counts
// its slots in whole milliseconds of this clock (microseconds / 1000, wrapping at 32 bits) and
// wakes at a slot's time in one sleep.
class zqut_Clock {
public:
    virtual ~zqut_Clock() = default;
    // Microseconds since an arbitrary start; never goes back.
    virtual std::uint64_t nowMicroseconds() = 0;
    // Returns once nowMicroseconds() has reached the time, or soon after; at once when it has.
    virtual void sleepUntil(std::uint64_t microseconds) = 0;
};

// The system's monotonic clock.
zqut_Clock& zqut_SystemClock();

// Keeps a fixed number of frames per second. waitFrame sleeps until the frame's slot, or,
// with skipping on and the game already late for the next slot, returns at once and marks
// the frame as one not to draw. Slots are counted from a base time restarted every second.
struct zqut_FrameRate {
    std::uint32_t baseTime = 0;
    std::uint32_t framesLastSecond = 0;
    std::uint32_t skipsLastSecond = 0;
    float interval;
    bool drawThisFrame = false;
    bool skipping;
    bool firstCall = true;
    std::uint32_t frameCount = 0;
    std::uint32_t skipCount = 0;

    // Raises the system timer resolution to 1 ms for the controller's lifetime.
    zqut_FrameRate(int rate, bool skipping, zqut_Clock& clock = zqut_SystemClock());
    ~zqut_FrameRate();
    zqut_FrameRate(const zqut_FrameRate&) = delete;
    zqut_FrameRate& operator=(const zqut_FrameRate&) = delete;

    void setSkipping(bool on) { skipping = on; }
    // Changes the frame length without restarting the schedule.
    void setRate(int rate);
    void waitFrame();
    bool shouldDraw() const { return drawThisFrame; }

private:
    std::uint32_t milliseconds();
    void sleepPast(std::uint32_t frameSlot);

    zqut_Clock& clock;
};
