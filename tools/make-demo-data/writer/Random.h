#pragma once
// The generator's own random numbers: the classic linear congruential generator with 15-bit
// results, seeded by each writer with a fixed number so that every run gives the same bytes.

#include <cstdint>
#include <string_view>

namespace demodata
{

class Random
{
public:
    explicit Random(std::uint32_t seed) : state(seed) {}

    int Next() // 0..32767
    {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7fff);
    }
    int Range(int low, int high) { return low + Next() % (high - low + 1); }
    float Unit() { return Next() / 32767.0f; }      // 0..1
    float Signed() { return Unit() * 2.0f - 1.0f; } // -1..1

private:
    std::uint32_t state;
};

// A fixed seed made from a name, so that each sound or picture has its own variation.
inline std::uint32_t SeedFromName(std::string_view name)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

} // namespace demodata
