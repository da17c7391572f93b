/*
 * Reads the monotonic clock, which a change of the system time does not set back, to count
 * milliseconds and to sleep.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <time.h>

namespace platform
{

uint32_t GetMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

void SleepMilliseconds(uint32_t n)
{
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += n / 1000;
    deadline.tv_nsec += long(n % 1000) * 1000000L;
    // Both parts are below one second, so one carry is enough: 700 ms plus 500 ms becomes one
    // second and 200 ms.
    if (deadline.tv_nsec >= 1000000000L)
    {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR)
    {
    }
}

} // namespace platform
