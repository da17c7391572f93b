#pragma once
#include "framework/core/IntRect.h"

class Canvas;

// Draws the letterbox bars beside the logical screen, for games that decorate
// them. Rectangles are in game units from the client area's top-left corner.
class BorderDrawer
{
public:
    virtual ~BorderDrawer() = default;
    virtual void DrawBorders(Canvas* canvas, const IntRect& leftBar, const IntRect& rightBar) = 0;
};
