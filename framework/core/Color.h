#pragma once
// A colour as four bytes blue, green, red, alpha, so that on a little-endian
// machine the four bytes read as one 32-bit word 0xAARRGGBB.
#include "framework/core/ColorF.h"
#include "framework/core/MathUtils.h"

#include <cmath>
#include <cstdint>

struct Color
{
    // Each value clamped to 0..255.
    Color(int red, int green, int blue, int alpha = 255)
        : blue(ClampByte(blue)), green(ClampByte(green)), red(ClampByte(red)),
          alpha(ClampByte(alpha))
    {
    }
    // Another colour's red, green and blue with a new alpha (clamped).
    Color(const Color& c, int newAlpha)
        : blue(c.blue), green(c.green), red(c.red), alpha(ClampByte(newAlpha))
    {
    }
    Color(const Color&) = default;
    Color& operator=(const Color&) = default;
    // Each component c becomes Clamp(floor(c * 256), 0, 255), so a round trip
    // through ColorF restores every byte.
    explicit Color(const ColorF& c)
        : blue(FromUnit(c.b)), green(FromUnit(c.g)), red(FromUnit(c.r)), alpha(FromUnit(c.a))
    {
    }

    static Color Black(int alpha = 255) { return Color(0, 0, 0, alpha); }
    static Color White(int alpha = 255) { return Color(255, 255, 255, alpha); }
    static Color Red(int alpha = 255) { return Color(255, 0, 0, alpha); }
    static Color Green(int alpha = 255) { return Color(0, 255, 0, alpha); }
    static Color Blue(int alpha = 255) { return Color(0, 0, 255, alpha); }
    static Color Yellow(int alpha = 255) { return Color(255, 255, 0, alpha); }
    static Color Magenta(int alpha = 255) { return Color(255, 0, 255, alpha); }

    static Color FromARGB(uint32_t argb)
    {
        return Color(int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF),
                     int(argb >> 24));
    }
    uint32_t ToARGB() const
    {
        return uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    }

    // Each byte divided by 255.
    ColorF ToColorF() const
    {
        return ColorF(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
    }
    // 0.25 less red, green and blue (alpha unchanged); components below 0.25
    // become 0.
    Color Darken() const { return Color(ToColorF() - ColorF(0.25f, 0.25f, 0.25f, 0.0f)); }

    bool operator==(const Color&) const = default;

    uint8_t blue, green, red, alpha;

private:
    static uint8_t ClampByte(int v) { return static_cast<uint8_t>(Clamp(v, 0, 255)); }
    static uint8_t FromUnit(float c)
    {
        return static_cast<uint8_t>(Clamp(static_cast<int>(std::floor(c * 256.0f)), 0, 255));
    }
};

static_assert(sizeof(Color) == 4);
