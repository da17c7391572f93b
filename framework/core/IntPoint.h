/*
 * Pairs two 32-bit coordinates, zero by default, with memberwise equality.
 */
#pragma once
#include <cstdint>

struct IntPoint
{
    IntPoint() = default;
    IntPoint(int x, int y) : x(x), y(y) {}

    bool operator==(const IntPoint&) const = default;

    int32_t x = 0;
    int32_t y = 0;
};
