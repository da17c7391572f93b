#pragma once
#include <cstdint>

namespace platform
{

// Milliseconds since an arbitrary start, as a 32-bit count that wraps after
// about 49.7 days (callers subtract two readings as unsigned values).
uint32_t GetMilliseconds();

// Suspends the calling thread for n milliseconds. The wake-up time is taken
// from the monotonic clock and slept towards as an absolute deadline, so an
// interrupted sleep resumes for the remainder instead of ending early.
void SleepMilliseconds(uint32_t n);

} // namespace platform
