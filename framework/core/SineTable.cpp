/*
 * Builds a table of rounded sines once, on the first call, and answers whole-degree sine and
 * cosine from it by index.
 */
#include "framework/core/SineTable.h"

#include <array>
#include <cmath>

namespace
{
std::array<float, kSineTableSize> MakeSineTable()
{
    std::array<float, kSineTableSize> table{};
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < kSineTableSize; ++i)
    {
        double s = std::sin(static_cast<double>(i % 360) * pi / 180.0);
        table[static_cast<size_t>(i)] = static_cast<float>(std::round(s * 1e6) / 1e6);
    }
    return table;
}
} // namespace

const float* GetSineTable()
{
    static const std::array<float, kSineTableSize> table = MakeSineTable();
    return table.data();
}

void SinCosDegrees(int angle, float& sine, float& cosine)
{
    // Widened so that the most negative int does not overflow when negated.
    long long a = angle;
    // An angle of -90 gives (360 - 90) % 360 = 270. The outer % 360 turns the 360 that -360 yields
    // into 0, so a + 90 stays at most 449.
    if (a < 0)
        a = (360 - ((-a) % 360)) % 360;
    else if (a > 359)
        a %= 360;
    const float* table = GetSineTable();
    sine = table[a];
    cosine = table[a + 90];
}
