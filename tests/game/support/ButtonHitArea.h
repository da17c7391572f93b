#pragma once
// Where a button takes the mouse, as the player finds it by pointing: the
// whole of one rectangle, edges included, and nothing just outside it; and
// a button held down, as a radio group's selected one is.
#include "framework/core/Rect.h"
#include "game/app/widgets/ImageButton.h"

#include <gtest/gtest.h>

// The button takes the mouse over exactly `area` (in its own coordinates):
// at the four corners, and not half a pixel beyond any edge.
inline ::testing::AssertionResult TakesTheMouseOver(ImageButton& button, const Rect& area)
{
    const float right = area.x + area.w;
    const float bottom = area.y + area.h;
    const struct
    {
        float x, y;
        bool inside;
    } probes[] = {
        {area.x, area.y, true},         {right, area.y, true},
        {area.x, bottom, true},         {right, bottom, true},
        {area.x - 0.5f, area.y, false}, {area.x, area.y - 0.5f, false},
        {right + 0.5f, bottom, false},  {right, bottom + 0.5f, false},
    };
    for (const auto& p : probes)
        if (button.HitTest(p.x, p.y) != p.inside)
            return ::testing::AssertionFailure()
                   << "(" << p.x << ", " << p.y << ") is " << (p.inside ? "not " : "") << "taken";
    return ::testing::AssertionSuccess();
}

// The button is held down as the player meets it: drawn in its pressed state
// with no mouse button on it, and out of the clicks.
inline bool HeldDown(const ImageButton& button)
{
    return button.GetImageState() == ImageButton::kStatePressed && !button.IsPressed() &&
           !button.IsHitTestable();
}
