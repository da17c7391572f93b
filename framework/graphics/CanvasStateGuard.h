#pragma once

#include "framework/graphics/Canvas.h"

#include <exception>

// Pushes a canvas's drawing state for the life of the guard, so that pushes
// and pops always pair (nothing for a null canvas).
class CanvasStateGuard
{
public:
    explicit CanvasStateGuard(Canvas* canvas) : canvas(canvas)
    {
        if (canvas)
            canvas->PushState();
    }
    // The pop flushes, and a graphics error travels out of it as from any
    // flush; while another exception is already on its way the state is
    // still restored, and a second error would only end the program, so it
    // is dropped.
    ~CanvasStateGuard() noexcept(false)
    {
        if (!canvas)
            return;
        if (std::uncaught_exceptions() > exceptionsAtStart)
        {
            try
            {
                canvas->PopState();
            }
            catch (...)
            {
            }
            return;
        }
        canvas->PopState();
    }
    CanvasStateGuard(const CanvasStateGuard&) = delete;
    CanvasStateGuard& operator=(const CanvasStateGuard&) = delete;

private:
    Canvas* canvas;
    int exceptionsAtStart = std::uncaught_exceptions();
};
