#include "app/FrameRate.h"

#include "platform/Time.h"

#include <cmath>

namespace {

class SystemClock final : public zqut_Clock {
public:
    std::uint64_t nowMicroseconds() override { return platform::monotonicMicroseconds(); }
    void sleepUntil(std::uint64_t microseconds) override {
        platform::sleepUntilMicroseconds(microseconds);
    }
};

float intervalFor(int rate) {
    return 1000.0f / static_cast<float>(static_cast<unsigned>(rate));
}

// The slot of frame n: base + n * interval in double precision, truncated. Wraps with the clock.
std::uint32_t slot(std::uint32_t base, std::uint32_t frame, float interval) {
    const double time = static_cast<double>(base) + static_cast<double>(frame) * interval;
    // A rate of 0 gives an infinite interval. Converting that is undefined in C++; the
    // processor's own conversion, which the schedule was made on, gives 0.
    if (!std::isfinite(time))
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(time));
}

// a is later than b, also across the clock's wrap-around.
bool later(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b) > 0;
}

} // namespace

zqut_Clock& zqut_SystemClock() {
    static SystemClock clock;
    return clock;
}

zqut_FrameRate::zqut_FrameRate(int rate, bool skip, zqut_Clock& frameClock)
    : interval(intervalFor(rate)), skipping(skip), clock(frameClock) {
    platform::timeBeginPeriod(1);
}

zqut_FrameRate::~zqut_FrameRate() {
    platform::timeEndPeriod(1);
}

void zqut_FrameRate::setRate(int rate) {
    interval = intervalFor(rate);
}

std::uint32_t zqut_FrameRate::milliseconds() {
    return static_cast<std::uint32_t>(clock.nowMicroseconds() / 1000u);
}

// The frame may start once the millisecond clock reads later than its slot: at the start of
// millisecond slot + 1, which one sleep reaches. The loop only repeats after an early wake.
void zqut_FrameRate::sleepPast(std::uint32_t frameSlot) {
    for (;;) {
        const std::uint64_t microseconds = clock.nowMicroseconds();
        const auto reading = static_cast<std::uint32_t>(microseconds / 1000u);
        if (later(reading, frameSlot))
            return;
        // Unsigned: the slot may lie past the 32-bit wrap of the millisecond reading.
        const std::uint32_t ahead = frameSlot + 1u - reading;
        clock.sleepUntil((microseconds / 1000u + ahead) * 1000u);
    }
}

void zqut_FrameRate::waitFrame() {
    frameCount += 1;
    if (firstCall) {
        baseTime = milliseconds();
        drawThisFrame = true;
        firstCall = false;
        return;
    }
    bool late = false;
    if (skipping) {
        if (later(milliseconds(), slot(baseTime, frameCount + 1, interval))) {
            skipCount += 1;
            drawThisFrame = false;
            late = true;
        }
    }
    if (!late) {
        sleepPast(slot(baseTime, frameCount, interval));
        drawThisFrame = true;
    }
    if (milliseconds() - baseTime >= 1000u) {
        baseTime = milliseconds();
        framesLastSecond = frameCount;
        frameCount = 0;
        skipsLastSecond = skipCount;
        skipCount = 0;
    }
}
