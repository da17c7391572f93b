#pragma once
// Small scalar helpers. Conversions from float to int elsewhere truncate
// towards zero; Round rounds half away from zero.
#include <cmath>

constexpr float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// The lower bound is tested first, so with lo > hi every v below lo gives lo.
constexpr int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

constexpr float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// With equal values the first argument is returned.
constexpr int Min(int a, int b)
{
    return b < a ? b : a;
}

constexpr int Max(int a, int b)
{
    return b > a ? b : a;
}

constexpr float Min(float a, float b)
{
    return b < a ? b : a;
}

constexpr float Max(float a, float b)
{
    return b > a ? b : a;
}

// Half away from zero: 2.5 gives 3, -2.5 gives -3, -0.4 gives 0.
inline float Round(float x)
{
    return std::trunc(x >= 0.0f ? x + 0.5f : x - 0.5f);
}

inline float SquareRoot(float x)
{
    return std::sqrt(x);
}

constexpr float DegToRad(float degrees)
{
    return degrees * 0.017453292f;
}

// The platform sine and cosine, in radians.
inline float Sin(float radians)
{
    return std::sin(radians);
}

inline float Cos(float radians)
{
    return std::cos(radians);
}
