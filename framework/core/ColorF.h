#pragma once

// A colour as four floats in 0..1.
struct ColorF
{
    ColorF(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}

    ColorF operator-(const ColorF& o) const { return ColorF(r - o.r, g - o.g, b - o.b, a - o.a); }
    bool operator==(const ColorF&) const = default;

    float r, g, b, a;
};
