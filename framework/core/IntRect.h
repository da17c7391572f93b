#pragma once
#include <cstdint>

// An integer rectangle; the right and bottom edges lie outside.
struct IntRect
{
    IntRect() = default;
    IntRect(int x, int y, int w, int h) : x(x), y(y), w(w), h(h) {}

    bool Contains(int px, int py) const { return x <= px && px < x + w && y <= py && py < y + h; }
    bool operator==(const IntRect&) const = default;

    int32_t x = 0, y = 0, w = 0, h = 0;
};
