#pragma once
#include "framework/core/IntRect.h"
#include "framework/core/MathUtils.h"
#include "framework/core/Vector2.h"

// A float rectangle; all four edges count as inside.
struct Rect
{
    Rect() = default;
    Rect(float x, float y, float w, float h) : x(x), y(y), w(w), h(h) {}
    explicit Rect(const IntRect& r)
        : x(static_cast<float>(r.x)), y(static_cast<float>(r.y)), w(static_cast<float>(r.w)),
          h(static_cast<float>(r.h))
    {
    }

    bool Contains(float px, float py) const
    {
        return x <= px && px <= x + w && y <= py && py <= y + h;
    }
    bool Contains(const Vector2& p) const { return Contains(p.x, p.y); }
    bool Contains(const IntPoint& p) const
    {
        return Contains(static_cast<float>(p.x), static_cast<float>(p.y));
    }

    // The overlap; (0, 0, 0, 0) when there is none. Rectangles that only touch
    // give a width or height of 0 at the touching edge.
    Rect Intersect(const Rect& o) const
    {
        float left = Max(x, o.x);
        float width = Min(x + w, o.x + o.w) - left;
        float top = Max(y, o.y);
        float height = Min(y + h, o.y + o.h) - top;
        if (width < 0.0f || height < 0.0f)
            return Rect();
        return Rect(left, top, width, height);
    }

    Vector2 GetPosition() const { return Vector2(x, y); }
    Vector2 GetCenter() const { return Vector2(x + w * 0.5f, y + h * 0.5f); }
    bool operator==(const Rect&) const = default;

    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};
