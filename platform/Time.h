#pragma once

#include <cstdint>

// The system's monotonic clock, read in milliseconds as the frame pacing's slots are counted or
// in microseconds, and sleeps on it.
namespace platform {

// Milliseconds since an arbitrary start; unsigned 32-bit, so it wraps after about 49.7 days.
// The same clock as monotonicMicroseconds: this is that count divided by 1000.
std::uint32_t timeGetTime();

// Microseconds since the same start; does not wrap.
std::uint64_t monotonicMicroseconds();

// Requests 1 ms timer resolution for the lifetime of the request. Linux sleeps already have
// sub-millisecond resolution, so these only keep the request balanced.
void timeBeginPeriod(std::uint32_t milliseconds);
void timeEndPeriod(std::uint32_t milliseconds);

void sleepMilliseconds(std::uint32_t milliseconds);

// One sleep until monotonicMicroseconds() reaches the given time; returns at once when it
// already has. Signals do not cut it short.
void sleepUntilMicroseconds(std::uint64_t microseconds);

} // namespace platform
