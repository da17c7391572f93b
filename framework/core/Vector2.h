#pragma once
#include "framework/core/IntPoint.h"
#include "framework/core/MathUtils.h"

class WString;

struct Vector2
{
    Vector2() = default;
    Vector2(float x, float y) : x(x), y(y) {}
    explicit Vector2(const IntPoint& p) : x(static_cast<float>(p.x)), y(static_cast<float>(p.y)) {}

    Vector2& Set(float newX, float newY)
    {
        x = newX;
        y = newY;
        return *this;
    }
    void SetZero() { x = y = 0.0f; }

    Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
    Vector2 operator+(const Vector2& o) const { return Vector2(x + o.x, y + o.y); }
    Vector2& operator+=(const Vector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2 operator-() const { return Vector2(-x, -y); }
    bool operator==(const Vector2&) const = default;

    float Length() const { return SquareRoot(x * x + y * y); }
    // Scales to length 1 unless the length is 0; returns the old length.
    float Normalize()
    {
        float length = Length();
        if (length != 0.0f)
        {
            x /= length;
            y /= length;
        }
        return length;
    }
    // In place, by radians: x' = x cos a - y sin a, y' = x sin a + y cos a.
    void Rotate(float angle)
    {
        float c = Cos(angle);
        float s = Sin(angle);
        float nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
    }
    Vector2 Rounded() const { return Vector2(Round(x), Round(y)); }
    IntPoint ToPoint() const
    {
        return IntPoint(static_cast<int>(Round(x)), static_cast<int>(Round(y)));
    }
    // Reads x and y as the scanf format "%f %f" would; a value that cannot be
    // read leaves its field unchanged (and stops the reading).
    void Parse(const WString& text);

    float x = 0.0f;
    float y = 0.0f;
};

inline Vector2 operator-(const Vector2& a, const Vector2& b)
{
    return Vector2(a.x - b.x, a.y - b.y);
}

inline float Distance(const Vector2& a, const Vector2& b)
{
    return (a - b).Length();
}
