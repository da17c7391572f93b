#include "framework/core/Random.h"

#include <atomic>
#include <cmath>

namespace
{
std::atomic<uint32_t> randomState{1};
} // namespace

void SeedRandom(uint32_t seed)
{
    randomState.store(seed, std::memory_order_relaxed);
}

int RandomNext()
{
    // A compare-and-swap step keeps the one sequence intact when two threads
    // draw at once: each result is used exactly once.
    uint32_t state = randomState.load(std::memory_order_relaxed);
    uint32_t next;
    do
        next = state * 214013u + 2531011u;
    while (!randomState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7fff);
}

float Random01()
{
    return static_cast<float>(RandomNext()) / 32768.0f;
}

int RandomInt(int n)
{
    if (n <= 0)
        return 0;
    int r = static_cast<int>(std::floor(Random01() * static_cast<float>(n)));
    // Float rounding of r/32768 * n can reach n for large n; stay in range.
    return r >= n ? n - 1 : r;
}

float RandomFloat(float a, float b)
{
    return a + Random01() * (b - a);
}
