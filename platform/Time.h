#pragma once

#include <cstdint>

// The system's millisecond clock and millisecond sleeps, as the frame pacing expects them.
namespace platform {

// Milliseconds since an arbitrary start; unsigned 32-bit, so it wraps after about 49.7 days.
std::uint32_t timeGetTime();

// Requests 1 ms timer resolution for the lifetime of the request. Linux sleeps already have
// sub-millisecond resolution, so these only keep the request balanced.
void timeBeginPeriod(std::uint32_t milliseconds);
void timeEndPeriod(std::uint32_t milliseconds);

void sleepMilliseconds(std::uint32_t milliseconds);

} // namespace platform
