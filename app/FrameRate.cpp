#include "app/FrameRate.h"

#include "platform/Time.h"

namespace {

class SystemClock final : public zqut_Clock {
public:
    std::uint32_t now() override { return platform::timeGetTime(); }
    void sleep(std::uint32_t milliseconds) override { platform::sleepMilliseconds(milliseconds); }
};

float intervalFor(int rate) {
    return 1000.0f / static_cast<float>(static_cast<unsigned>(rate));
}

// The slot of frame n: base + n * interval in double precision, truncated. Wraps with the clock.
std::uint32_t slot(std::uint32_t base, std::uint32_t frame, float interval) {
    const double time = static_cast<double>(base) + static_cast<double>(frame) * interval;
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

void zqut_FrameRate::waitFrame() {
    frameCount += 1;
    if (firstCall) {
        baseTime = clock.now();
        drawThisFrame = true;
        firstCall = false;
        return;
    }
    bool late = false;
    if (skipping) {
        const std::uint32_t now = clock.now();
        if (later(now, slot(baseTime, frameCount + 1, interval))) {
            skipCount += 1;
            drawThisFrame = false;
            late = true;
        }
    }
    if (!late) {
        const std::uint32_t frameSlot = slot(baseTime, frameCount, interval);
        while (!later(clock.now(), frameSlot))
            clock.sleep(1);
        drawThisFrame = true;
    }
    if (clock.now() - baseTime >= 1000u) {
        baseTime = clock.now();
        framesLastSecond = frameCount;
        frameCount = 0;
        skipsLastSecond = skipCount;
        skipCount = 0;
    }
}
