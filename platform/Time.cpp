/*
 * Reads and sleeps on the monotonic clock, so changes of the wall-clock time neither shift the
 * readings nor stretch the waits.
 */
#include "platform/Time.h"

#include <cerrno>
#include <ctime>

namespace platform {

std::uint64_t monotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

std::uint32_t timeGetTime() {
    // The cast keeps the low 32 bits; an unsigned difference stays right across the wrap, as 5 -
    // 4294967290 gives 11.
    return static_cast<std::uint32_t>(monotonicMicroseconds() / 1000u);
}

void timeBeginPeriod(std::uint32_t) {}

void timeEndPeriod(std::uint32_t) {}

void sleepMilliseconds(std::uint32_t milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000u),
                       static_cast<long>(milliseconds % 1000u) * 1000000L};
    // An interrupted nanosleep stores the time left, so each retry sleeps only the rest.
    while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
    }
}

void sleepUntilMicroseconds(std::uint64_t microseconds) {
    const timespec wake{static_cast<time_t>(microseconds / 1000000u),
                        static_cast<long>(microseconds % 1000000u) * 1000L};
    // An absolute deadline survives a signal unchanged: just sleep again. The call returns the
    // error instead of setting errno.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
}

} // namespace platform
